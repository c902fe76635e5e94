# Repeated builds of JUCE are slow; reuse object files through ccache when it is installed.
find_program(KESTREL_CCACHE ccache)
if(KESTREL_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${KESTREL_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${KESTREL_CCACHE}")
endif()
