# tavistel_add_batched_tests(TARGET): the tests of a program that runs through the cross
# build's emulator (wine). The build runs nothing: the cases are listed at test time. One test
# named after the program runs all its cases in one process (one wine start instead of one a
# case, tests/gtest_batch.py), and each case's test, which requires it as a fixture, reports
# that case from the run (tests/gtest_case.sh).
find_package(Python3 COMPONENTS Interpreter REQUIRED)

function(tavistel_add_batched_tests name)
    set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    add_test(NAME ${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gtest_batch.py
                     ${emulator} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${name}_batch TIMEOUT 900
                         ENVIRONMENT "${TAVISTEL_TEST_ENVIRONMENT}")
    # Discovery lists the cases, and each case's test reports, through gtest_case.sh.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                 bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gtest_case.sh ${emulator} --)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES FIXTURES_REQUIRED ${name}_batch
                                    ENVIRONMENT "${TAVISTEL_TEST_ENVIRONMENT}")
endfunction()
