# The LV2 plug-in: KESTREL's own entry points (Source/lv2) in a bundle whose Turtle files
# kestrel-lv2-ttl writes from the parameter table at build time. JUCE's LV2 wrapper is not used:
# it offers the parameters as properties, which most hosts cannot reach, where these are control
# ports.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KESTREL_LV2_HEADERS REQUIRED IMPORTED_TARGET lv2)

# Everything but the C entry points, so that the tests drive the instance, its ports and its state.
add_library(kestrel_lv2 STATIC
    Source/lv2/Lv2ControlPorts.cpp
    Source/lv2/Lv2HostedInstance.cpp
    Source/lv2/Lv2Instance.cpp
    Source/lv2/Lv2MidiInput.cpp
    Source/lv2/Lv2PlayHead.cpp
    Source/lv2/Lv2State.cpp
    Source/lv2/Lv2Ui.cpp
    Source/lv2/Lv2UridMap.cpp)
kestrel_link_shared_code(kestrel_lv2)
target_link_libraries(kestrel_lv2 PUBLIC kestrel_hosting PkgConfig::KESTREL_LV2_HEADERS)
target_compile_definitions(kestrel_lv2 PUBLIC KESTREL_LV2_URI="${KESTREL_LV2_URI}")
set_target_properties(kestrel_lv2 PROPERTIES POSITION_INDEPENDENT_CODE ON)

set(KESTREL_LV2_BUNDLE "${CMAKE_BINARY_DIR}/KESTREL_artefacts/$<CONFIG>/LV2/KESTREL.lv2")

# The bundle's binary exports the two descriptors and nothing else.
add_library(KESTREL_LV2 MODULE Source/lv2/Lv2Entry.cpp)
target_link_libraries(KESTREL_LV2 PRIVATE kestrel_lv2)
kestrel_link_shared_code(KESTREL_LV2)
target_link_options(KESTREL_LV2 PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
set_target_properties(KESTREL_LV2 PROPERTIES
    OUTPUT_NAME KESTREL
    LIBRARY_OUTPUT_DIRECTORY "${KESTREL_LV2_BUNDLE}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The Turtle files' writer, apart from its command line, so that the tests check what it writes.
add_library(kestrel_lv2_description STATIC tools/lv2/Lv2Description.cpp tools/lv2/Lv2FactoryPresets.cpp)
target_link_libraries(kestrel_lv2_description PUBLIC kestrel_lv2)
target_include_directories(kestrel_lv2_description PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tools/lv2")
kestrel_link_shared_code(kestrel_lv2_description)

add_executable(kestrel-lv2-ttl tools/lv2/Main.cpp)
target_link_libraries(kestrel-lv2-ttl PRIVATE kestrel_lv2_description)
kestrel_link_shared_code(kestrel-lv2-ttl)

add_custom_command(TARGET KESTREL_LV2 POST_BUILD
    COMMAND kestrel-lv2-ttl "$<TARGET_FILE_DIR:KESTREL_LV2>" "$<TARGET_FILE_NAME:KESTREL_LV2>" "${PROJECT_VERSION}"
    VERBATIM)
