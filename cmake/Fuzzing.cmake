# Fuzz targets for the state blob, the renderer's WAV reading and command line, and the parameter
# texts. Every build links each target to a small replay program and runs the kept corpus through
# it as an ordinary test; with KESTREL_FUZZ (Sanitizers.cmake) they are libFuzzer programs too.

set(_kestrel_fuzz_targets
    set-state:FuzzSetState
    wav-reader:FuzzWavReader
    command-line:FuzzCommandLine
    parameter-text:FuzzParameterText)

foreach(_entry IN LISTS _kestrel_fuzz_targets)
    string(REPLACE ":" ";" _parts "${_entry}")
    list(GET _parts 0 _name)
    list(GET _parts 1 _source)

    add_library(kestrel_fuzz_${_name} OBJECT tests/fuzz/${_source}.cpp)
    target_include_directories(kestrel_fuzz_${_name} PRIVATE tests)
    kestrel_link_shared_code(kestrel_fuzz_${_name})
    target_link_libraries(kestrel_fuzz_${_name} PRIVATE kestrel_render)

    add_executable(kestrel-replay-${_name} tests/fuzz/ReplayMain.cpp)
    target_link_libraries(kestrel-replay-${_name} PRIVATE kestrel_fuzz_${_name} kestrel_render)
    kestrel_link_shared_code(kestrel-replay-${_name})
    add_test(NAME FuzzCorpus.${_name}
             COMMAND kestrel-replay-${_name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${_name})
    set_tests_properties(FuzzCorpus.${_name} PROPERTIES ENVIRONMENT "${KESTREL_TEST_ENVIRONMENT}")

    if(KESTREL_FUZZ)
        add_executable(kestrel-fuzz-${_name})
        target_link_libraries(kestrel-fuzz-${_name} PRIVATE kestrel_fuzz_${_name} kestrel_render)
        kestrel_link_shared_code(kestrel-fuzz-${_name})
        target_link_options(kestrel-fuzz-${_name} PRIVATE -fsanitize=fuzzer)
    endif()
endforeach()
