# Runs formconv MODE INPUT OUTPUT and checks the outcome:
#   EXPECT_EXIT    the exit code wanted
#   EXPECT_FILE    (when the exit code is 0) the file OUTPUT must equal byte for byte
#   EXPECT_STDERR  (otherwise) a regular expression the error output must match
execute_process(COMMAND ${FORMCONV} ${MODE} ${INPUT} ${OUTPUT}
                RESULT_VARIABLE exit_code ERROR_VARIABLE error_text)
if(NOT exit_code EQUAL EXPECT_EXIT)
    message(FATAL_ERROR "exit code ${exit_code}, wanted ${EXPECT_EXIT}: ${error_text}")
endif()
if(EXPECT_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECT_FILE}
                    RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "${OUTPUT} differs from ${EXPECT_FILE}")
    endif()
endif()
if(EXPECT_STDERR AND NOT error_text MATCHES "${EXPECT_STDERR}")
    message(FATAL_ERROR "error output '${error_text}' does not match '${EXPECT_STDERR}'")
endif()
