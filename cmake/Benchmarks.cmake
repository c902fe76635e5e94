# kestrel-bench: Google Benchmark figures for the engine and processBlock beside the reference engine.
find_package(benchmark REQUIRED)

add_executable(kestrel-bench benchmarks/EngineBenchmarks.cpp)
target_include_directories(kestrel-bench PRIVATE tests)
kestrel_link_shared_code(kestrel-bench)
target_link_libraries(kestrel-bench PRIVATE kestrel_clap benchmark::benchmark)

# kestrel-editor-bench: what opening and painting the editor costs at 100 and 200 %, and how long a
# knob dragged at 200 % waits for its frames.
add_executable(kestrel-editor-bench benchmarks/EditorBenchmarks.cpp)
kestrel_link_shared_code(kestrel-editor-bench)
target_link_libraries(kestrel-editor-bench PRIVATE benchmark::benchmark)
