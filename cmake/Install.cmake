# What `cmake --install` puts where, and the Debian package CPack makes of the same tree.
include(GNUInstallDirs)

add_subdirectory(packaging/icons)
add_subdirectory(packaging/screenshots)

install(TARGETS group305 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET group305-import)
    install(TARGETS group305-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The launcher finds the program and the sample database relative to itself, so an installed tree
# works wherever it is unpacked.
file(RELATIVE_PATH G305_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/group305")
configure_file(packaging/group305-launcher.in ${PROJECT_BINARY_DIR}/packaging/group305-launcher
               @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/group305-launcher
        DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES packaging/group305.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(G305_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(size IN LISTS G305_ICON_SIZES)
    install(FILES packaging/icons/group305-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME group305.png)
endforeach()
install(FILES packaging/icons/group305.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The sample database the build makes from db/305.sql; the launcher copies it for each user.
install(FILES ${G305_SAMPLE_DATABASE} DESTINATION ${CMAKE_INSTALL_DATADIR}/group305)

# Debian package. The libraries come from dpkg-shlibdeps; what the program loads or finds at run
# time without linking it is named here: Qt's X11 platform plugin, the icon theme's index and the
# fonts that stand in for the screens' families (one list, kept in scripts/packages.sh).
file(READ ${PROJECT_SOURCE_DIR}/scripts/packages.sh _g305_packages_script)
string(REGEX MATCH "G305_FONT_PACKAGES=\\(([^)]*)\\)" _g305_fonts "${_g305_packages_script}")
string(REGEX REPLACE "[ \t\r\n]+" ";" _g305_fonts "${CMAKE_MATCH_1}")
list(REMOVE_ITEM _g305_fonts "")
if(NOT _g305_fonts)
    message(FATAL_ERROR "scripts/packages.sh names no G305_FONT_PACKAGES")
endif()
list(JOIN _g305_fonts ", " _g305_fonts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME group305)
set(CPACK_PACKAGE_VENDOR "Группа 305к")
set(CPACK_PACKAGE_CONTACT "group305 maintainers <maintainers@users.noreply.c-seed-9a2d8e6f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "presentation program of the college student group 305k")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop presentation of the student group «305к»: a main window with a
large picture and a menu, pages about the project team and its members, the
curator, a college photo gallery and the credits, and two windows over the
group's database: lists of the group in editable grids and a window that runs
SELECT queries. The menu entry starts the program in the user's data folder,
where the sample database is copied on the first start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, hicolor-icon-theme, ${_g305_fonts}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
