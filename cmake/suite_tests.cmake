# Writes the CTest file of a test binary, in which every test runs once:
# - each suite that OWN_SUITES names runs as a process of its own (the suites
#   that start the real program or play long simulations);
# - every other test runs in SHARDS processes that each take a share of them
#   in a shuffled order, so that a test leaving process state behind for the
#   tests after it fails. The order's seed is GTEST_RANDOM_SEED from the
#   environment (./test.sh sets it; unset, GoogleTest picks one) and each
#   shard prints it.
# Inputs: TEST_EXECUTABLE, OUTPUT, WORKDIR, TEST_ENV (NAME=VALUE pairs joined
# by "|"), OWN_SUITES (suite names joined by "|", a trailing * matches a
# prefix), SHARDS.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed: ${rc}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "|" ";" env "${TEST_ENV}")
string(REPLACE "|" ";" own "${OWN_SUITES}")

# The own-process suites first: the longest of them start before the shards
# (ctest starts the entries of higher cost first).
set(content "")
set(ownfilter "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (before any comment).
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(match OFF)
  foreach(pattern IN LISTS own)
    if(pattern MATCHES "^(.*)\\*$")
      string(LENGTH "${CMAKE_MATCH_1}" n)
      string(SUBSTRING "${suite}" 0 ${n} head)
      if(head STREQUAL CMAKE_MATCH_1)
        set(match ON)
      endif()
    elseif(pattern STREQUAL suite)
      set(match ON)
    endif()
  endforeach()
  if(NOT match)
    continue()
  endif()
  string(APPEND ownfilter ":${suite}.*")
  string(APPEND content
    "add_test([=[${suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" ENVIRONMENT \"${env}\" COST 200)\n")
endforeach()

if(ownfilter)
  string(SUBSTRING "${ownfilter}" 1 -1 ownfilter)
endif()
math(EXPR last "${SHARDS} - 1")
foreach(i RANGE ${last})
  math(EXPR n "${i} + 1")
  set(name "OneProcessShuffled${n}of${SHARDS}")
  string(APPEND content
    "add_test([=[${name}]=] \"${TEST_EXECUTABLE}\" --gtest_shuffle [=[--gtest_filter=-${ownfilter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" COST 1000 TIMEOUT 1800 "
    "ENVIRONMENT \"${env};GTEST_TOTAL_SHARDS=${SHARDS};GTEST_SHARD_INDEX=${i}\")\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
