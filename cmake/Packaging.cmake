# What an installation adds for the desktop, and the Debian package built from the same rules.
# The executable and the documents are installed by src/CMakeLists.txt.

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
configure_file(${desktop_dir}/wittlet.desktop.in ${PROJECT_BINARY_DIR}/${WITTLET_APP_ID}.desktop
               @ONLY)
configure_file(${desktop_dir}/wittlet.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${WITTLET_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${WITTLET_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/${WITTLET_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons: the drawing and the pictures rendered from it (committed, so a build needs no
# rasterizer; resources/icons/render.sh makes them again).
set(icons_dir ${PROJECT_SOURCE_DIR}/resources/icons)
install(FILES ${icons_dir}/wittlet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${WITTLET_APP_ID}.svg)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES ${icons_dir}/wittlet-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${WITTLET_APP_ID}.png)
endforeach()

# The manual page, the copyright and the changelog, compressed as Debian wants them (gzip -n:
# no name or time stamp, so the same sources give the same bytes).
set(WITTLET_MAINTAINER "Wittlet maintainers <wittlet@example.org>"
    CACHE STRING "The package's maintainer, \"Name <address>\" (Maintainer, changelog, copyright)")
set(WITTLET_HOMEPAGE "${WITTLET_SUPPORT_URL}"
    CACHE STRING "The package's home page (Homepage, copyright's Source)")
set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/resources/man/wittlet.1.in ${packaging_dir}/wittlet.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${packaging_dir}/changelog
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in ${packaging_dir}/copyright
               @ONLY)
find_program(WITTLET_GZIP gzip REQUIRED)
foreach(page IN ITEMS wittlet.1 changelog)
    add_custom_command(OUTPUT ${packaging_dir}/${page}.gz
                       COMMAND ${WITTLET_GZIP} -9nkf ${packaging_dir}/${page}
                       DEPENDS ${packaging_dir}/${page}
                       COMMENT "Compressing ${page}"
                       VERBATIM)
    list(APPEND compressed ${packaging_dir}/${page}.gz)
endforeach()
add_custom_target(wittlet_packaging ALL DEPENDS ${compressed})
add_dependencies(wittlet wittlet_packaging)
install(FILES ${packaging_dir}/wittlet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/wittlet)

# cpack -G DEB in the build directory: a package of the same files under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wittlet)
set(CPACK_PACKAGE_VENDOR "Wittlet")
set(CPACK_PACKAGE_CONTACT "${WITTLET_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WITTLET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tagline manager for e-mail signatures")
# The extended description as Debian wants it: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Wittlet keeps a collection of short quips and up to sixteen lines of signature
text, and composes a signature from them for the signature file of an e-mail
client or the clipboard. A mail program can take a fresh signature from
\"wittlet --print-signature\" for every message.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${WITTLET_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${WITTLET_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
# The Qt libraries come from dpkg-shlibdeps (dpkg-dev) where it is installed; the platform
# plugins are loaded at run time, so no library names them.
find_program(WITTLET_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WITTLET_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), \
libqt6network6 (>= 6.4), qt6-qpa-plugins")
endif()
include(CPack)
