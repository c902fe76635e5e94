# Sanitizer builds, made by `scripts/test --sanitize` and `scripts/fuzz` with Debian's clang:
# KESTREL_SANITIZE=address checks memory and undefined behaviour, KESTREL_SANITIZE=thread checks
# the audio, automation and message threads. The flags are set for the whole folder before any
# target exists, so JUCE's modules, which compile into the shared code, get them too.
set(KESTREL_SANITIZE "" CACHE STRING "Sanitizer build: address (with undefined behaviour), thread, or empty")

if(KESTREL_SANITIZE STREQUAL "address")
    set(_kestrel_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(KESTREL_SANITIZE STREQUAL "thread")
    set(_kestrel_sanitize_flags -fsanitize=thread)
elseif(NOT KESTREL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KESTREL_SANITIZE is '${KESTREL_SANITIZE}'; it takes address, thread or nothing")
endif()

if(_kestrel_sanitize_flags)
    add_compile_options(${_kestrel_sanitize_flags} -fno-omit-frame-pointer -g)
    add_link_options(${_kestrel_sanitize_flags})
endif()

# Coverage for libFuzzer on everything the fuzz targets reach; only their own programs link the
# fuzzer's main (Fuzzing.cmake).
option(KESTREL_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)

if(KESTREL_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
