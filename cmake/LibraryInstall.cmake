# What a program needs to build against the installed toolkit, the Development component: the
# public headers under include/tavistel, the static libraries, the CMake package
# (find_package(Tavistel), target Tavistel::toolkit) and the pkg-config module
# tavistel-toolkit. Every path inside is relative to the prefix, so that an installed tree
# still works after it is moved.
include(CMakePackageConfigHelpers)

# The library's targets, in an order that a linker reading each archive once can follow: each
# before the ones it needs.
set(tavistel_archives tavistel_toolkit tavistel_forms tavistel_backends)
foreach(backend tavistel_backend_x11 tavistel_backend_win32)
    if(TARGET ${backend})
        list(APPEND tavistel_archives ${backend})
    endif()
endforeach()
list(APPEND tavistel_archives tavistel_backend_headless tavistel_seam tavistel_graphics
            tavistel_classes)

# Only Tavistel::toolkit is for programs; the archives behind it are exported under their folder
# names.
foreach(archive ${tavistel_archives})
    string(REGEX REPLACE "^tavistel_" "" export_name ${archive})
    if(export_name STREQUAL "toolkit")
        set(export_name sprite_toolkit)
    endif()
    set_target_properties(${archive} PROPERTIES EXPORT_NAME ${export_name})
endforeach()

# The system libraries the archives link, gathered from the targets themselves, each with what
# finds it for CMake, for pkg-config and on Debian.
set(config_packages)       # find_dependency(...) in the package configuration
set(config_x11_components) # X11_<component>_FOUND checked after find_dependency(X11)
set(pc_requires)           # Requires.private
set(pc_libs)               # Libs.private
set(deb_depends)           # the -dev packages a static link needs
foreach(archive ${tavistel_archives})
    get_target_property(links ${archive} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
        continue()
    endif()
    foreach(link ${links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link MATCHES "^tavistel_" OR link MATCHES "^\\$<")
            continue()
        endif()
        if(link MATCHES "^X11::(.*)$")
            set(component ${CMAKE_MATCH_1})
            list(APPEND config_packages X11)
            string(TOLOWER ${component} module)
            list(APPEND pc_requires ${module})
            list(APPEND deb_depends lib${module}-dev)
            if(NOT component STREQUAL "X11")
                list(APPEND config_x11_components ${component})
            endif()
            if(component STREQUAL "Xft")
                list(APPEND deb_depends libfontconfig-dev libfreetype-dev)
            endif()
        elseif(link STREQUAL "PNG::PNG")
            list(APPEND config_packages PNG)
            list(APPEND pc_requires libpng)
            list(APPEND deb_depends libpng-dev)
        elseif(link STREQUAL "GIF::GIF")
            # giflib comes without a pkg-config module.
            list(APPEND config_packages GIF)
            list(APPEND pc_libs -lgif)
            list(APPEND deb_depends libgif-dev)
        elseif(link MATCHES "^[A-Za-z0-9_]+$")
            list(APPEND pc_libs -l${link}) # a system library by its plain name (user32)
        else()
            message(FATAL_ERROR "${archive} links ${link}: say how the installed package finds it")
        endif()
    endforeach()
endforeach()
foreach(list config_packages config_x11_components pc_requires pc_libs deb_depends)
    list(REMOVE_DUPLICATES ${list})
endforeach()
list(JOIN config_packages " " TAVISTEL_CONFIG_PACKAGES)
list(JOIN config_x11_components " " TAVISTEL_CONFIG_X11_COMPONENTS)
list(JOIN pc_requires " " TAVISTEL_PC_REQUIRES)
list(JOIN pc_libs " " TAVISTEL_PC_LIBS_PRIVATE)
list(JOIN deb_depends ", " TAVISTEL_DEV_DEPENDS)
set(TAVISTEL_PC_LIBS)
foreach(archive ${tavistel_archives})
    string(APPEND TAVISTEL_PC_LIBS " -l${archive}")
endforeach()

install(DIRECTORY ${TAVISTEL_LIBRARY_ROOT}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavistel
        COMPONENT Development
        FILES_MATCHING PATTERN "*.h"
        REGEX "/backends/(x11|win32)$" EXCLUDE)
install(TARGETS tavistel_library ${tavistel_archives} EXPORT TavistelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)

# CMake strips only programs and shared libraries; `cmake --install --strip`, and cpack, which
# strips, take the debug information out of the archives too, as Debian's dh_strip does.
if(CMAKE_STRIP)
    foreach(archive ${tavistel_archives})
        set(file "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${archive}>")
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                        --remove-section=.note --enable-deterministic-archives
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()" COMPONENT Development)
    endforeach()
endif()

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tavistel)
install(EXPORT TavistelTargets NAMESPACE Tavistel:: DESTINATION ${config_dir}
        COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TavistelConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/TavistelConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TavistelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TavistelConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/TavistelConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT Development)

# The module finds its prefix from where it lies, through pkg-config's ${pcfiledir}.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TAVISTEL_PC_TO_PREFIX /prefix/${pc_dir} /prefix)
string(REGEX REPLACE "/$" "" TAVISTEL_PC_TO_PREFIX "${TAVISTEL_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tavistel-toolkit.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/tavistel-toolkit.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavistel-toolkit.pc DESTINATION ${pc_dir}
        COMPONENT Development)
