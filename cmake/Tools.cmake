# Command-line tools built with the project; they link the same shared code as the plug-in.
add_executable(kestrel-snapshot tools/EditorSnapshot.cpp)
kestrel_link_shared_code(kestrel-snapshot)

# kestrel-render runs WAV files through the processor offline. All but main() is a library that
# the tests link as well.
add_library(kestrel_render STATIC
    tools/render/AudioRender.cpp
    tools/render/ParameterTable.cpp
    tools/render/PendingFile.cpp
    tools/render/ProcessorSettings.cpp
    tools/render/ProgressReport.cpp
    tools/render/RenderAutomation.cpp
    tools/render/RenderCommand.cpp
    tools/render/RenderOptions.cpp
    tools/render/WavCoreStream.cpp
    tools/render/WavFiles.cpp)
target_include_directories(kestrel_render PUBLIC tools/render)
kestrel_link_shared_code(kestrel_render)

add_executable(kestrel-render tools/render/Main.cpp)
target_link_libraries(kestrel-render PRIVATE kestrel_render)
kestrel_link_shared_code(kestrel-render)
