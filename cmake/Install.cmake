# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where; debian/ makes the Debian package of the same tree.
include(GNUInstallDirs)

# The date of this version's release (the man pages and the AppStream metadata show it) and where
# the project lives.
set(G305_RELEASE_DATE 2026-12-22)
set(G305_HOMEPAGE "https://group305.c-seed-9a2d8e6f.example/")
set(G305_APPSTREAM_ID "example.c_seed_9a2d8e6f.group305")

if(G305_DEV_TOOLS)
    add_subdirectory(packaging/icons)
    add_subdirectory(packaging/screenshots)
endif()
add_subdirectory(docs/man)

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

# The software centre's description of the program, with the version of this build.
configure_file(packaging/group305.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${G305_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${G305_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
