# The film-strip generator, built on request: `cmake --build build --target kestrel-assets`, or
# tools/make-images, which also runs it.
add_executable(kestrel-assets EXCLUDE_FROM_ALL tools/AssetGenerator.cpp)
kestrel_link_shared_code(kestrel-assets)

# The strips drawn at twice the resolution are compiled in cut into their frames, one PNG a frame
# back to back, so that the editor decodes only the frames it draws. The frame counts are those the
# look-and-feels find in the strips: 129 knob positions, 67 slider positions, one track, and the
# buttons off and on.
find_package(PNG REQUIRED)
add_executable(kestrel-split-frames tools/FrameSplitter.cpp)
target_link_libraries(kestrel-split-frames PRIVATE PNG::PNG)

set(_kestrel_frames_dir "${CMAKE_BINARY_DIR}/frames")
set(_kestrel_frame_files)
foreach(strip_and_frames Big-Knob-Filmstrip:129 Small-Knob-Filmstrip:129 Slider-01-Filmstrip:67 Slide:1 Button-01-Filmstrip:2
                         Button-Tap-Filmstrip:2)
    string(REPLACE ":" ";" strip_and_frames "${strip_and_frames}")
    list(GET strip_and_frames 0 strip)
    list(GET strip_and_frames 1 frames)
    set(input "${PROJECT_SOURCE_DIR}/Resources/${strip}@2x.png")
    set(output "${_kestrel_frames_dir}/${strip}@2x.frames")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${_kestrel_frames_dir}"
        COMMAND kestrel-split-frames "${input}" ${frames} "${output}"
        DEPENDS kestrel-split-frames "${input}"
        VERBATIM)
    list(APPEND _kestrel_frame_files "${output}")
endforeach()

# The images and the typeface, compiled in; the order here is the order of BinaryData's lists. The
# frames at twice the resolution come after the first six, so those stay where they were, then the
# application's icon, which the standalone application's window shows, and the tap button.
juce_add_binary_data(kestrel_resources
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES
        ${PROJECT_SOURCE_DIR}/Resources/Big-Knob-Filmstrip.png
        ${PROJECT_SOURCE_DIR}/Resources/Small-Knob-Filmstrip.png
        ${PROJECT_SOURCE_DIR}/Resources/Slider-01-Filmstrip.png
        ${PROJECT_SOURCE_DIR}/Resources/Slide.png
        ${PROJECT_SOURCE_DIR}/Resources/Button-01-Filmstrip.png
        ${PROJECT_SOURCE_DIR}/Resources/standard-book.otf
        ${_kestrel_frame_files}
        ${PROJECT_SOURCE_DIR}/Resources/icon/Icon-256.png
        ${PROJECT_SOURCE_DIR}/Resources/Button-Tap-Filmstrip.png)

set_target_properties(kestrel_resources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
target_link_libraries(KESTREL PUBLIC kestrel_resources)
