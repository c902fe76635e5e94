# kestrel-bench: Google Benchmark figures for the engine and processBlock beside the reference engine.
find_package(benchmark REQUIRED)

add_executable(kestrel-bench benchmarks/EngineBenchmarks.cpp)
target_include_directories(kestrel-bench PRIVATE tests)
kestrel_link_shared_code(kestrel-bench)
target_link_libraries(kestrel-bench PRIVATE benchmark::benchmark)
