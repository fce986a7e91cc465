# What `cmake --install` puts where on Linux (under CMAKE_INSTALL_PREFIX, /usr/local unless
# --prefix says otherwise), and the Debian packages made of the same files: `cpack -G DEB` in
# the build folder gives tavistel_<version>_<architecture>.deb (the Runtime component: the
# screensaver and the tools) and libtavistel-dev_<version>_<architecture>.deb (the Development
# component, cmake/LibraryInstall.cmake).

# The packages' maintainer: as Debian's own tools take it from DEBFULLNAME and DEBEMAIL when
# they are set, or else a placeholder address that lintian accepts.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(maintainer "Tavistel Developers <packaging@tavistel.invalid>")
endif()
set(TAVISTEL_PACKAGE_MAINTAINER "${maintainer}"
    CACHE STRING "The maintainer of the Debian packages, as \"Name <address>\"")

# XScreenSaver runs its display modes from libexec/xscreensaver and reads what its settings
# dialog shows of them from share/xscreensaver/config.
if(TARGET tavistel)
    install(TARGETS tavistel RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
            COMPONENT Runtime)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tavistel.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config COMPONENT Runtime)
endif()

# The date of this release, from the top entry of the package's changelog: the manual pages
# carry it.
set(changelog_source ${PROJECT_SOURCE_DIR}/resources/linux/debian/changelog.in)
file(STRINGS ${changelog_source} changelog_lines)
list(GET changelog_lines 0 changelog_top)
if(NOT changelog_top MATCHES "^tavistel \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "${changelog_source} does not begin with version ${PROJECT_VERSION}")
endif()
list(FILTER changelog_lines INCLUDE REGEX "^ -- ")
list(GET changelog_lines 0 changelog_trailer)
string(REGEX MATCH "([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])" _ "${changelog_trailer}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
if(month LESS 10)
    set(month 0${month})
endif()
set(TAVISTEL_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1})

# Manual pages and the changelog are installed compressed, as Debian's policy asks, without a
# time stamp.
set(man_dir ${CMAKE_BINARY_DIR}/man)
set(compressed_docs)
function(tavistel_gzip source name)
    add_custom_command(OUTPUT ${man_dir}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${man_dir}/${name}
        COMMAND gzip -9nf ${man_dir}/${name}
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    set(compressed_docs ${compressed_docs} ${man_dir}/${name}.gz PARENT_SCOPE)
endfunction()

if(TARGET tavistel)
    tavistel_gzip(${PROJECT_SOURCE_DIR}/resources/linux/tavistel.6 tavistel.6)
    install(FILES ${man_dir}/tavistel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
            COMPONENT Runtime)
endif()

# The command-line tools around the toolkit's data (spritepack only where it is built), each
# with a manual page made from its own --help text.
if(TAVISTEL_BUILD_TOOLS)
    set(summary_spritepack "pack, unpack and list the sprite toolkit's frames and sequences")
    set(summary_formconv "convert form files between the binary and the text format")
    set(summary_spritedemo "show the sprite toolkit's demo, an aquarium")
    foreach(tool spritepack formconv spritedemo)
        if(NOT TARGET ${tool})
            continue()
        endif()
        install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
        set(page ${man_dir}/source/${tool}.1)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${tool}> -DNAME=${tool}
                    "-DSUMMARY=${summary_${tool}}" -DVERSION=${PROJECT_VERSION}
                    -DDATE=${TAVISTEL_RELEASE_DATE} -DOUTPUT=${page}
                    -P ${PROJECT_SOURCE_DIR}/cmake/ToolManPage.cmake
            DEPENDS ${tool} ${PROJECT_SOURCE_DIR}/cmake/ToolManPage.cmake
            COMMENT "Writing the manual page of ${tool}"
            VERBATIM)
        tavistel_gzip(${page} ${tool}.1)
        install(FILES ${man_dir}/${tool}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
                COMPONENT Runtime)
    endforeach()
endif()

# Each package's copyright file and changelog, where Debian's policy wants them.
configure_file(${changelog_source} ${man_dir}/source/changelog @ONLY)
tavistel_gzip(${man_dir}/source/changelog changelog)
foreach(component_package Runtime:tavistel Development:libtavistel-dev)
    string(REPLACE ":" ";" component_package ${component_package})
    list(GET component_package 0 component)
    list(GET component_package 1 package)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/debian/copyright ${man_dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavistel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAVISTEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVISTEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE tavistel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
# <package>_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The first line of each description is its synopsis.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tavistel)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "screensaver with Tavistel's tea towel, and sprite tools
The Tavistel screensaver shows a linen tea towel centred on a white
screen, with one line after another about Tavistel's linen dissolving in
across its middle. It is a display mode for XScreenSaver, and also runs
full screen on its own.
The package also holds the command-line tools of its sprite toolkit:
spritepack, formconv and spritedemo.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS xscreensaver)
# The libraries the programs link against, as dpkg-shlibdeps works them out.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtavistel-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "sprite toolkit for C++ programs (development files)
A toolkit for programs that put sprites on a stage in a window: frames
with transparency masks, sequences, sprites that move, animate and detect
hits, and a stage that keeps them in depth order and projects them in
perspective, on X11 or headless for tests.
This package holds the C++20 headers, the static libraries, the CMake
package (find_package(Tavistel)) and the pkg-config module
tavistel-toolkit.")
# What a static link of the libraries needs.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${TAVISTEL_DEV_DEPENDS}")
include(CPack)
