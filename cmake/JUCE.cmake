# JUCE 8 comes from outside the repository: scripts/bootstrap unpacks Debian's patched source tree
# into the user's cache, and any plain JUCE 8 checkout can be given instead. Which cache folder that
# is, the bootstrap says, so that the build looks where it put JUCE.
execute_process(
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/bootstrap" --print-cache-folder
    OUTPUT_VARIABLE _kestrel_cache
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
set(KESTREL_JUCE_DIR "${_kestrel_cache}/juce" CACHE PATH "Folder of a JUCE 8 source tree")

if(NOT EXISTS "${KESTREL_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No JUCE tree at ${KESTREL_JUCE_DIR}: run scripts/bootstrap, or set KESTREL_JUCE_DIR")
endif()

add_subdirectory("${KESTREL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)

get_directory_property(_kestrel_juce_version DIRECTORY "${KESTREL_JUCE_DIR}" DEFINITION JUCE_VERSION)
if(NOT _kestrel_juce_version VERSION_GREATER_EQUAL 8 OR _kestrel_juce_version VERSION_GREATER_EQUAL 9)
    message(FATAL_ERROR "KESTREL needs JUCE 8; ${KESTREL_JUCE_DIR} holds JUCE ${_kestrel_juce_version}")
endif()

# Debian's JUCE drops the bundled zlib, libpng and libjpeg and expects the system's instead.
file(STRINGS "${KESTREL_JUCE_DIR}/modules/juce_core/juce_core.h" _kestrel_no_bundled_zlib
     REGEX "^#define JUCE_INCLUDE_ZLIB_CODE 0")
if(_kestrel_no_bundled_zlib)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KESTREL_SYSTEM_IMAGE_LIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg)
    set(KESTREL_JUCE_SYSTEM_LIBS PkgConfig::KESTREL_SYSTEM_IMAGE_LIBS)
endif()
