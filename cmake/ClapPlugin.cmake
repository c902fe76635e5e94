# The CLAP plug-in: KESTREL's own entry points (Source/clap) on Debian's CLAP headers, around the
# same processor, sharing the hosting code with the LV2. JUCE 8 has no CLAP wrapper of its own.

# Everything but the exported entry, so that the tests and benchmarks drive the plug-in as a host does.
add_library(kestrel_clap STATIC
    Source/clap/ClapChangesToHost.cpp
    Source/clap/ClapFactory.cpp
    Source/clap/ClapGui.cpp
    Source/clap/ClapHost.cpp
    Source/clap/ClapInstance.cpp
    Source/clap/ClapParameters.cpp
    Source/clap/ClapPlayHead.cpp
    Source/clap/ClapPlugin.cpp
    Source/clap/ClapState.cpp)
kestrel_link_shared_code(kestrel_clap)
target_link_libraries(kestrel_clap PUBLIC kestrel_hosting kestrel_clap_headers)
target_compile_definitions(kestrel_clap PRIVATE KESTREL_VERSION="${PROJECT_VERSION}")
set_target_properties(kestrel_clap PROPERTIES POSITION_INDEPENDENT_CODE ON)

set(KESTREL_CLAP_FOLDER "${CMAKE_BINARY_DIR}/KESTREL_artefacts/$<CONFIG>/CLAP")

# KESTREL.clap exports clap_entry and nothing else.
add_library(KESTREL_CLAP MODULE Source/clap/ClapEntry.cpp)
target_link_libraries(KESTREL_CLAP PRIVATE kestrel_clap)
kestrel_link_shared_code(KESTREL_CLAP)
target_link_options(KESTREL_CLAP PRIVATE -Wl,--exclude-libs,ALL)
# A sanitizer's runtime comes with the host program that loads the plug-in.
if(NOT KESTREL_SANITIZE)
    target_link_options(KESTREL_CLAP PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(KESTREL_CLAP PROPERTIES
    OUTPUT_NAME KESTREL
    PREFIX ""
    SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY "${KESTREL_CLAP_FOLDER}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
