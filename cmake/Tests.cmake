# Unit tests: GoogleTest executables that link the plug-in's shared code, registered with CTest.

# Heap and lock calls from the code under test go through the real-time counter first: it
# replaces operator new, and the linker routes the C calls through it.
function(kestrel_count_realtime_faults target)
    target_sources(${target} PRIVATE tests/RealtimeCounter.cpp)
    target_link_options(${target} PRIVATE
        -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc
        -Wl,--wrap=pthread_mutex_lock,--wrap=pthread_mutex_trylock,--wrap=pthread_rwlock_rdlock,--wrap=pthread_rwlock_wrlock
        -Wl,--wrap=pthread_spin_lock,--wrap=pthread_cond_wait,--wrap=pthread_cond_timedwait,--wrap=sem_wait)
endfunction()

add_executable(kestrel_tests
    tests/TestMain.cpp
    tests/ABCompareTests.cpp
    tests/ParameterTests.cpp
    tests/ProcessorShellTests.cpp
    tests/EngineTests.cpp
    tests/Lv2Tests.cpp
    tests/Lv2CarelessHostTests.cpp
    tests/Lv2PresetTests.cpp
    tests/BlockChainTests.cpp
    tests/ClapExtensionsTests.cpp
    tests/ClapPluginTests.cpp
    tests/StageTests.cpp
    tests/ClockMotionTests.cpp
    tests/DitherNoiseTests.cpp
    tests/ResourceTests.cpp
    tests/LookAndFeelTests.cpp
    tests/MidiLearnTests.cpp
    tests/EditorLayoutTests.cpp
    tests/EditorReadoutTests.cpp
    tests/EditorPresetTests.cpp
    tests/EditorTooltipTests.cpp
    tests/EditorZoomTests.cpp
    tests/EditorBandTests.cpp
    tests/EditorPreferencesTests.cpp
    tests/EditorUserPresetTests.cpp
    tests/EditorUndoTests.cpp
    tests/RendererTests.cpp
    tests/SafeXmlTextTests.cpp
    tests/SwitchClickTests.cpp
    tests/RealtimeSafetyTests.cpp
    tests/TempoSyncTests.cpp
    tests/UndoHistoryTests.cpp
    tests/UserPresetTests.cpp
    tests/WetCompressorTests.cpp)

target_include_directories(kestrel_tests PRIVATE tests)
target_compile_definitions(kestrel_tests PRIVATE
    KESTREL_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KESTREL_TEST_RESOURCES="${PROJECT_SOURCE_DIR}/Resources")
kestrel_link_shared_code(kestrel_tests)
kestrel_count_realtime_faults(kestrel_tests)
target_link_libraries(kestrel_tests PRIVATE kestrel_render kestrel_lv2 kestrel_lv2_description kestrel_clap GTest::gtest GTest::gmock)
target_compile_definitions(kestrel_tests PRIVATE KESTREL_VERSION="${PROJECT_VERSION}")

# The tests draw into images only. Without a display named, JUCE would attach to :0, and an X
# server there that goes away (other tests start and stop their own) would end them.
set(KESTREL_TEST_ENVIRONMENT "DISPLAY=:kestrel-tests-draw-offscreen")

gtest_discover_tests(kestrel_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${KESTREL_TEST_ENVIRONMENT}")

# The malformed event sequences a host may send, under valgrind's memory checker: a read past the
# host's buffer is an error, and a walk that never ends meets the time-out.
add_test(NAME Lv2Events.UnderMemcheck
         COMMAND valgrind --error-exitcode=1 --quiet $<TARGET_FILE:kestrel_tests> --gtest_filter=Lv2Events.*)
set_tests_properties(Lv2Events.UnderMemcheck PROPERTIES ENVIRONMENT "${KESTREL_TEST_ENVIRONMENT}" TIMEOUT 300)

# kestrel-stress: the processor under hostile input, concurrent automation, state round trips and
# the editor opening and closing. CTest runs it briefly; `kestrel-stress --long` soaks for minutes.
add_executable(kestrel-stress
    tests/stress/StressMain.cpp
    tests/stress/StressRun.cpp
    tests/stress/HostileSignal.cpp)

target_include_directories(kestrel-stress PRIVATE tests)
kestrel_link_shared_code(kestrel-stress)
kestrel_count_realtime_faults(kestrel-stress)

set(KESTREL_STRESS_SECONDS 20 CACHE STRING "Seconds of the stress run that CTest makes")
add_test(NAME Stress.ShortRun COMMAND kestrel-stress --seconds ${KESTREL_STRESS_SECONDS})
set_tests_properties(Stress.ShortRun PROPERTIES ENVIRONMENT "${KESTREL_TEST_ENVIRONMENT}")

# The configure step and scripts/bootstrap look for JUCE in the same cache folder, however the
# cache variables are set.
add_test(NAME build.cache-folder COMMAND "${PROJECT_SOURCE_DIR}/tests/cache-folder-test")

# scripts/bootstrap finds the machine's Debian archive in apt sources of every form a Debian 12
# machine may have.
add_test(NAME build.machine-archive COMMAND "${PROJECT_SOURCE_DIR}/tests/machine-archive-test")
