# Cross-building for arm64 on an x86-64 Debian machine (scripts/cross-build): Debian's cross compiler
# (g++-aarch64-linux-gnu), the arm64 libraries that multiarch installs beside the machine's own, and
# qemu-aarch64 to run what the build runs (its generators, test discovery and the tests).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The cross toolchain's own C and C++ runtime lives here.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# qemu runs arm64 programs on multiarch's loader and C library (libc6:arm64), which come from one
# build of glibc. Not on the cross toolchain's copies: its loader with multiarch's libc (which
# programs also find, through their other libraries) loses the list of thread stacks, and the first
# thread a program starts never starts.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# pkg-config for the arm64 libraries, not the machine's: Debian's wrapper for the architecture
# (pkgconf:arm64). An environment variable would not do: JUCE clears pkg-config's while it builds
# its own tool for this machine.
set(PKG_CONFIG_EXECUTABLE /usr/bin/aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
