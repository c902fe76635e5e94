# The engine's float order is part of its definition: no fast-math and no contraction into
# fused multiply-adds, so every build gives the same samples.
add_library(kestrel_compiler_flags INTERFACE)
target_compile_options(kestrel_compiler_flags INTERFACE -ffp-contract=off -fno-fast-math)
