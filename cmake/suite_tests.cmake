# Writes a CTest file with one test per GoogleTest suite of a test binary.
# One process per suite (rather than per test) keeps the sanitizer and
# graphics start-up cost from being paid hundreds of times.
# Inputs: TEST_EXECUTABLE, OUTPUT, WORKDIR, TEST_ENV (NAME=VALUE pairs joined by "|").
#
# Every test also runs with __tls_get_addr left alone by the sanitizers.
# GCC 12's LeakSanitizer records the dynamic thread-local blocks of
# libraries loaded at run time (Mesa's) from it, and with this glibc it
# records nonsense bounds that crash the leak check at exit, depending only
# on where things happen to lie in memory. The flag is appended, so that
# options set by whoever runs the tests still count; the processes the tests
# start inherit it.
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
      "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" ENVIRONMENT \"${env}\"\n"
      "  ENVIRONMENT_MODIFICATION [=[ASAN_OPTIONS=string_append::intercept_tls_get_addr=0]=])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
