# The film-strip generator, built on request: `cmake --build build --target kestrel-assets`, or
# tools/make-images, which also runs it.
add_executable(kestrel-assets EXCLUDE_FROM_ALL tools/AssetGenerator.cpp)
kestrel_link_shared_code(kestrel-assets)

# The images and the typeface, compiled in; the order here is the order of BinaryData's lists. The
# strips drawn at twice the resolution come after the first six, so those stay where they were, and
# the application's icon, which the standalone application's window shows, comes last.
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
        ${PROJECT_SOURCE_DIR}/Resources/Big-Knob-Filmstrip@2x.png
        ${PROJECT_SOURCE_DIR}/Resources/Small-Knob-Filmstrip@2x.png
        ${PROJECT_SOURCE_DIR}/Resources/Slider-01-Filmstrip@2x.png
        ${PROJECT_SOURCE_DIR}/Resources/Slide@2x.png
        ${PROJECT_SOURCE_DIR}/Resources/Button-01-Filmstrip@2x.png
        ${PROJECT_SOURCE_DIR}/Resources/icon/Icon-256.png)

set_target_properties(kestrel_resources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
target_link_libraries(KESTREL PUBLIC kestrel_resources)
