# Fuzz targets for the state blob in the processor and through the LV2's state, the preset and
# preferences files, the renderer's WAV reading and command line, the parameter texts and the
# events a CLAP host hands the plug-in. Every
# build links each target to a small replay program and runs the kept corpus through it as an
# ordinary test; with KESTREL_FUZZ (Sanitizers.cmake) they are libFuzzer programs too.

# name:source[:library...]: the corpus folder's name, the file in tests/fuzz, and the project's
# libraries the target needs beyond the shared code.
set(_kestrel_fuzz_targets
    set-state:FuzzSetState
    lv2-state:FuzzLv2State:kestrel_lv2
    preset-file:FuzzPresetFile
    preferences:FuzzPreferences
    wav-reader:FuzzWavReader:kestrel_render
    command-line:FuzzCommandLine:kestrel_render
    parameter-text:FuzzParameterText
    clap-events:FuzzClapEvents:kestrel_clap)

foreach(_entry IN LISTS _kestrel_fuzz_targets)
    string(REPLACE ":" ";" _libraries "${_entry}")
    list(POP_FRONT _libraries _name _source)

    # The libraries come with the target's objects to both of its programs.
    add_library(kestrel_fuzz_${_name} OBJECT tests/fuzz/${_source}.cpp)
    target_include_directories(kestrel_fuzz_${_name} PRIVATE tests)
    kestrel_link_shared_code(kestrel_fuzz_${_name})
    target_link_libraries(kestrel_fuzz_${_name} PUBLIC ${_libraries})

    add_executable(kestrel-replay-${_name} tests/fuzz/ReplayMain.cpp)
    target_link_libraries(kestrel-replay-${_name} PRIVATE kestrel_fuzz_${_name})
    kestrel_link_shared_code(kestrel-replay-${_name})
    add_test(NAME FuzzCorpus.${_name}
             COMMAND kestrel-replay-${_name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${_name})
    set_tests_properties(FuzzCorpus.${_name} PROPERTIES ENVIRONMENT "${KESTREL_TEST_ENVIRONMENT}")

    if(KESTREL_FUZZ)
        add_executable(kestrel-fuzz-${_name})
        target_link_libraries(kestrel-fuzz-${_name} PRIVATE kestrel_fuzz_${_name})
        kestrel_link_shared_code(kestrel-fuzz-${_name})
        target_link_options(kestrel-fuzz-${_name} PRIVATE -fsanitize=fuzzer)
    endif()
endforeach()
