# What `cmake --install` puts where on Linux (under CMAKE_INSTALL_PREFIX, /usr/local unless
# --prefix says otherwise), and the Debian package made of the same files: `cpack -G DEB` in
# the build folder gives tavistel_<version>_<architecture>.deb.
#
# XScreenSaver runs its display modes from libexec/xscreensaver and reads what its settings
# dialog shows of them from share/xscreensaver/config.
include(GNUInstallDirs)

install(TARGETS tavistel RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tavistel.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# Manual pages are installed compressed, as Debian's policy asks, without a time stamp.
set(man_page ${CMAKE_BINARY_DIR}/man/tavistel.6)
add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/linux/tavistel.6 ${man_page}
    COMMAND gzip -9nf ${man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/linux/tavistel.6
    COMMENT "Compressing the manual page")
add_custom_target(man_page ALL DEPENDS ${man_page}.gz)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The command-line tools around the toolkit's data; spritepack only where it is built.
foreach(tool spritepack formconv spritedemo)
    if(TARGET ${tool})
        install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

set(TAVISTEL_PACKAGE_MAINTAINER "Tavistel <tavistel@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavistel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tavistel screensaver for XScreenSaver, and sprite tools")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The Tavistel screensaver shows a linen tea towel centred on a white screen, with one line\n\
after another about Tavistel's linen dissolving in across its middle. It is a display mode\n\
for XScreenSaver, and also runs full screen on its own. The package also holds the command-\n\
line tools of its sprite toolkit: spritepack, formconv and spritedemo.")
set(CPACK_PACKAGE_CONTACT "${TAVISTEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVISTEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# The libraries the programs link against, as dpkg-shlibdeps works them out.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tavistel_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
