# The engine: plain C++ without JUCE, in a library of its own, so that it builds and is tested on
# any architecture by itself (KESTREL_ENGINE_ONLY, which scripts/cross-build uses for arm64).
add_library(kestrel_engine STATIC
    Source/engine/ClockMotion.cpp
    Source/engine/DitherHistory.cpp
    Source/engine/DitherNoise.cpp
    Source/engine/PT2399DSMChannel.cpp
    Source/engine/tickloop/VectorPath.cpp
    Source/maths/Exponentials.cpp
    Source/maths/FusedMultiplyAdd.cpp
    Source/maths/Fusing.cpp
    Source/maths/SineCosine.cpp
    Source/maths/Tangents.cpp)
target_include_directories(kestrel_engine PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/Source")
target_link_libraries(kestrel_engine PUBLIC kestrel_compiler_flags)
# It goes into the plug-ins' shared objects.
set_target_properties(kestrel_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The engine's bit-exact tests against the plain model, which needs nothing else either.
find_package(GTest REQUIRED)
include(GoogleTest)
enable_testing()

add_executable(kestrel-engine-tests tests/EngineBitExactTests.cpp tests/PortableMathsTests.cpp)
target_include_directories(kestrel-engine-tests PRIVATE tests)
target_link_libraries(kestrel-engine-tests PRIVATE kestrel_engine GTest::gtest GTest::gtest_main)
gtest_discover_tests(kestrel-engine-tests DISCOVERY_TIMEOUT 120)

# The tests that pin the engine's bits again, with glibc's copies of its maths for x86-64
# processors without FMA, which round some results differently (GLIBC_TUNABLES hides FMA, AVX2 and
# AMD's FMA4 from glibc's choice): the engine's own maths must not let that show. It passes only
# if the comparison with glibc's copies with fused multiply-adds was skipped, so a glibc that
# ignores the tunables does not pass it unnoticed.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    add_test(NAME kestrel-engine-tests-without-fma
             COMMAND kestrel-engine-tests --gtest_filter=EngineAcrossArchitectures.*:PortableMaths.*)
    set_tests_properties(kestrel-engine-tests-without-fma PROPERTIES
        ENVIRONMENT "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4"
        PASS_REGULAR_EXPRESSION "\\[  SKIPPED \\] PortableMaths\\.GivesTheBitsOfGlibcsCopiesWithFusedMultiplyAdds\n"
        FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endif()

