# Debian's hardening flags, as dpkg-buildflags gives them for hardening=+all: format-string
# checks, the stack protector and _FORTIFY_SOURCE (which needs the optimiser: not in Debug
# builds) for the compiler, read-only relocations bound at start-up (relro, bindnow) for the
# linker. Only dpkg-buildflags' hardening part is taken: the build type keeps its own
# optimisation and debug flags.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
endif()
function(tavistel_buildflags area out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                "DEB_${area}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${area}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()
tavistel_buildflags(CPPFLAGS preprocessor_flags)
tavistel_buildflags(CXXFLAGS compiler_flags)
tavistel_buildflags(LDFLAGS linker_flags)
add_compile_options(${compiler_flags})
foreach(flag ${preprocessor_flags})
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
endforeach()
add_link_options(${linker_flags})
