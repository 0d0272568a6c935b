# Writes a CTest file with one test per GoogleTest suite of a test binary.
# One process per suite (rather than per test) keeps the sanitizer and
# graphics start-up cost from being paid hundreds of times.
# Inputs: TEST_EXECUTABLE, OUTPUT, WORKDIR, TEST_ENV (NAME=VALUE pairs joined by "|").
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed: ${rc}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "|" ";" env "${TEST_ENV}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (before any comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" ENVIRONMENT \"${env}\")\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
