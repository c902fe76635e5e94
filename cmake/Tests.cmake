# Unit tests: GoogleTest executables that link the plug-in's shared code, registered with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)
enable_testing()

add_executable(kestrel_tests
    tests/TestMain.cpp
    tests/ParameterTests.cpp
    tests/ProcessorShellTests.cpp
    tests/EngineTests.cpp
    tests/EngineBitExactTests.cpp
    tests/BlockChainTests.cpp
    tests/ResourceTests.cpp
    tests/LookAndFeelTests.cpp
    tests/EditorLayoutTests.cpp
    tests/EditorReadoutTests.cpp
    tests/EditorPresetTests.cpp
    tests/EditorTooltipTests.cpp
    tests/RendererTests.cpp
    tests/RealtimeSafetyTests.cpp
    tests/AllocationCounter.cpp)

target_include_directories(kestrel_tests PRIVATE tests)
kestrel_link_shared_code(kestrel_tests)
target_link_libraries(kestrel_tests PRIVATE kestrel_render GTest::gtest GTest::gmock)

# Heap calls from the code under test go through the allocation counter first.
target_link_options(kestrel_tests PRIVATE -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc)

gtest_discover_tests(kestrel_tests DISCOVERY_TIMEOUT 60)
