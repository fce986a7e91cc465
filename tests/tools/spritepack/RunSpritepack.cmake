# Runs spritepack with ARGS (a list, separated by |) and checks the outcome:
#   EXPECT_EXIT    the exit code wanted
#   EXPECT_STDOUT  a regular expression the output must match (optional)
#   EXPECT_STDERR  a regular expression the error output must match (optional)
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${SPRITEPACK} ${args} RESULT_VARIABLE exit_code
                OUTPUT_VARIABLE output ERROR_VARIABLE error_text)
if(NOT exit_code EQUAL EXPECT_EXIT)
    message(FATAL_ERROR "exit code ${exit_code}, wanted ${EXPECT_EXIT}: ${error_text}")
endif()
if(EXPECT_STDOUT AND NOT output MATCHES "${EXPECT_STDOUT}")
    message(FATAL_ERROR "output '${output}' does not match '${EXPECT_STDOUT}'")
endif()
if(EXPECT_STDERR AND NOT error_text MATCHES "${EXPECT_STDERR}")
    message(FATAL_ERROR "error output '${error_text}' does not match '${EXPECT_STDERR}'")
endif()
