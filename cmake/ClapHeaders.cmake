# The CLAP 1.1 headers: Debian ships them in dpf-source (scripts/bootstrap installs it), under
# DPF's source tree; KESTREL_CLAP_INCLUDE_DIR points elsewhere. Source/clap/ClapExtensions.h
# declares the three extensions they lack.
set(KESTREL_CLAP_INCLUDE_DIR "/usr/share/dpf/distrho/src" CACHE PATH "The folder that holds clap/plugin.h")

if(NOT EXISTS "${KESTREL_CLAP_INCLUDE_DIR}/clap/plugin.h")
    message(FATAL_ERROR "The CLAP headers are not in ${KESTREL_CLAP_INCLUDE_DIR}: run scripts/bootstrap, which "
                        "installs Debian's dpf-source, or set KESTREL_CLAP_INCLUDE_DIR")
endif()

add_library(kestrel_clap_headers INTERFACE)
target_include_directories(kestrel_clap_headers SYSTEM INTERFACE "${KESTREL_CLAP_INCLUDE_DIR}")
