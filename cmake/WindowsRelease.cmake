# What a Windows build's files for users (Tavistel.scr, the installer and the installer's
# uninstaller) carry beyond the program: the copyright line, and Authenticode signatures.
include_guard(DIRECTORY)
set(TAVISTEL_COPYRIGHT "Copyright (C) 2026-2027 Vemtra")

# The signatures. A publisher configures the build with the certificate and its key
# in a PKCS#12 file, and builds with its password in the environment (it never enters the cache):
#     cmake --preset win64 -DTAVISTEL_SIGN_PKCS12=/path/to/publisher.p12 \
#           -DTAVISTEL_SIGN_TIMESTAMP_URL=http://timestamp.example.com
#     TAVISTEL_SIGN_PASSWORD=... cmake --build --preset win64 --target installer
# Unset, nothing is signed.
set(TAVISTEL_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file with the certificate that signs the Windows programs; empty: unsigned")
set(TAVISTEL_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server for the signatures; empty: none")
set(TAVISTEL_SIGN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/sign.sh)

# Signs the target's file after every link of it.
function(tavistel_sign_after_build target)
    if(TAVISTEL_SIGN_PKCS12)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND bash ${TAVISTEL_SIGN_SCRIPT} ${TAVISTEL_SIGN_PKCS12}
                    "${TAVISTEL_SIGN_TIMESTAMP_URL}" $<TARGET_FILE:${target}>
            COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
            VERBATIM)
    endif()
endfunction()
