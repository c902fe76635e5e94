# Host tests: KESTREL's VST3, LV2 and standalone application run by real hosts (Ardour, JACK and
# JUCE's own plug-in hosting), driven by the scripts in tests/hosts and registered with CTest.
add_executable(kestrel-host-tool tests/hosts/HostTool.cpp)
target_link_libraries(kestrel-host-tool PRIVATE kestrel_render)
kestrel_link_shared_code(kestrel-host-tool)

# kestrel-plugin-host loads the built VST3 and LV2 through JUCE's own plug-in hosting, as a
# JUCE-based host would. It builds the JUCE modules again with hosting on, apart from the plug-in.
juce_add_console_app(kestrel-plugin-host PRODUCT_NAME kestrel-plugin-host)
target_sources(kestrel-plugin-host PRIVATE tests/hosts/PluginHost.cpp)
target_compile_definitions(kestrel-plugin-host PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=1)
target_link_libraries(kestrel-plugin-host PRIVATE
    juce::juce_audio_formats
    juce::juce_audio_processors
    kestrel_juce_settings
    X11)

# A minimal LV2 host of its own, without JUCE, that opens two editors on one instance.
add_executable(kestrel-lv2-editor-host tests/hosts/Lv2EditorHost.cpp)
target_link_libraries(kestrel-lv2-editor-host PRIVATE PkgConfig::KESTREL_LV2_HEADERS X11 ${CMAKE_DL_LIBS} kestrel_compiler_flags)

# The CLAP host of the tests, plain C++ on the CLAP headers and Xlib without JUCE: the plug-in
# brings its own JUCE inside the .clap.
find_package(Threads REQUIRED)
add_executable(kestrel-clap-host
    tests/hosts/ClapHost.cpp
    tests/hosts/clap/Editor.cpp
    tests/hosts/clap/Host.cpp
    tests/hosts/clap/Plugin.cpp
    tests/hosts/clap/Processing.cpp
    tests/hosts/clap/WavFile.cpp)
target_include_directories(kestrel-clap-host PRIVATE Source)
target_link_libraries(kestrel-clap-host PRIVATE kestrel_clap_headers X11 Threads::Threads ${CMAKE_DL_LIBS} kestrel_compiler_flags)

# The host tests, each a script in tests/hosts. They start what they need (JACK servers, Xvfb,
# Ardour) themselves and fail with a message when they cannot; scripts/bootstrap --test installs
# the Debian packages they use.
set(_kestrel_hosts "${CMAKE_CURRENT_SOURCE_DIR}/tests/hosts")
add_test(NAME host.install COMMAND "${_kestrel_hosts}/install-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.lv2-validate COMMAND "${_kestrel_hosts}/lv2-validate-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.lv2apply COMMAND "${_kestrel_hosts}/lv2apply-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.jalv COMMAND "${_kestrel_hosts}/jalv-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.lv2-editors
         COMMAND "${_kestrel_hosts}/lv2-editors-test" "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:kestrel-lv2-editor-host>")
add_test(NAME host.juce-hosting
         COMMAND "${_kestrel_hosts}/juce-host-test" "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:kestrel-plugin-host>")
add_test(NAME host.juce-presets
         COMMAND "${_kestrel_hosts}/juce-preset-test" "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:kestrel-plugin-host>")
add_test(NAME host.ardour.vst3 COMMAND "${_kestrel_hosts}/ardour-test" VST3 "${CMAKE_BINARY_DIR}")
add_test(NAME host.ardour.lv2 COMMAND "${_kestrel_hosts}/ardour-test" LV2 "${CMAKE_BINARY_DIR}")
add_test(NAME host.standalone-jack COMMAND "${_kestrel_hosts}/standalone-jack-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.package COMMAND "${_kestrel_hosts}/package-test" "${CMAKE_BINARY_DIR}")
# The CLAP plug-in in kestrel-clap-host, shown right on zam-plugins' ZamDelay first (host.clap-host),
# and in qtractor's plug-in scanner.
add_test(NAME host.clap-host COMMAND "${_kestrel_hosts}/clap-host-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.clap COMMAND "${_kestrel_hosts}/clap-test" "${CMAKE_BINARY_DIR}")
add_test(NAME host.clap-scan COMMAND "${_kestrel_hosts}/clap-scan-test" "${CMAKE_BINARY_DIR}")

set_tests_properties(host.install host.lv2-validate host.lv2apply host.jalv host.lv2-editors host.juce-hosting host.juce-presets host.ardour.vst3
                     host.ardour.lv2 host.standalone-jack host.package host.clap-host host.clap host.clap-scan
                     PROPERTIES LABELS host TIMEOUT 300)
# The package from the build (Package.cmake), installed into the machine: it gets the machine to
# itself, and skips (77) where a KESTREL package it did not install is there.
set_tests_properties(host.package PROPERTIES FIXTURES_REQUIRED kestrel_package SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
# The LV2 plug-in's URI, from the one place the build defines it.
set_tests_properties(host.lv2-validate host.lv2apply host.jalv host.lv2-editors host.juce-hosting host.juce-presets host.package
                     PROPERTIES ENVIRONMENT "KESTREL_LV2_URI=${KESTREL_LV2_URI}")
# JACK's dummy backend runs in real time: these get the machine to themselves.
set_tests_properties(host.ardour.vst3 host.ardour.lv2 host.jalv host.standalone-jack PROPERTIES RUN_SERIAL TRUE)
