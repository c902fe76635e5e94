# What the Debian package holds and where, in the places Debian keeps such files. scripts/package
# installs this component into a staging folder (cmake --install --component package) and adds the
# Debian-only files around it; packaging/ holds the data files named here.
include(GNUInstallDirs)

# The desktop's name for the application, its menu entry, its AppStream data and its icon: the
# project's domain in reverse, its hyphen an underscore as AppStream and D-Bus ask.
set(KESTREL_APP_ID "org.kestrel_audio.kestrel")

# The system folders that Linux hosts scan: the VST3 SDK's, LV2's and CLAP's own, with no multiarch part.
set(KESTREL_VST3_INSTALL_DIR "lib/vst3")
set(KESTREL_LV2_INSTALL_DIR "lib/lv2")
set(KESTREL_CLAP_INSTALL_DIR "lib/clap")

set(_kestrel_component COMPONENT package)

get_target_property(_vst3_bundle KESTREL_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${_vst3_bundle}" DESTINATION "${KESTREL_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS ${_kestrel_component})
install(DIRECTORY "${KESTREL_LV2_BUNDLE}" DESTINATION "${KESTREL_LV2_INSTALL_DIR}" USE_SOURCE_PERMISSIONS ${_kestrel_component})
install(TARGETS KESTREL_CLAP LIBRARY DESTINATION "${KESTREL_CLAP_INSTALL_DIR}" ${_kestrel_component})

install(PROGRAMS "$<TARGET_FILE:KESTREL_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME kestrel ${_kestrel_component})
install(PROGRAMS "$<TARGET_FILE:kestrel-render>" DESTINATION "${CMAKE_INSTALL_BINDIR}" ${_kestrel_component})

install(FILES "packaging/${KESTREL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" ${_kestrel_component})
install(FILES "packaging/${KESTREL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" ${_kestrel_component})

# The icon as the asset generator draws it, one file per size of the icon theme.
file(GLOB _kestrel_icons "${PROJECT_SOURCE_DIR}/Resources/icon/Icon-*.png")
foreach(_icon IN LISTS _kestrel_icons)
    string(REGEX REPLACE ".*/Icon-([0-9]+)\\.png$" "\\1" _size "${_icon}")
    install(FILES "${_icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps"
            RENAME "${KESTREL_APP_ID}.png" ${_kestrel_component})
endforeach()

# The man pages carry the version; scripts/package compresses them as Debian wants.
foreach(_page kestrel.1 kestrel-render.1)
    configure_file("docs/man/${_page}.in" "man/${_page}" @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/${_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" ${_kestrel_component})
endforeach()

# The package's tests: scripts/package makes it from the build, before anything that needs it, and
# tests/package checks it with Debian's tools; host.package installs it (HostTests.cmake).
add_test(NAME package.build COMMAND "${PROJECT_SOURCE_DIR}/scripts/package" --no-build)
add_test(NAME package.check COMMAND "${PROJECT_SOURCE_DIR}/tests/package/check-test" "${CMAKE_BINARY_DIR}")
set_tests_properties(package.build PROPERTIES
    ENVIRONMENT "KESTREL_BUILD_DIR=${CMAKE_BINARY_DIR}" FIXTURES_SETUP kestrel_package LABELS package)
set_tests_properties(package.check PROPERTIES FIXTURES_REQUIRED kestrel_package LABELS package)
