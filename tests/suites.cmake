# Lists the test suites of a test executable (EXE) and writes a CTest file (OUT) that runs
# each suite as one test. Run by the build after the executable is linked.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} could not list its tests (${status}):\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
foreach(line IN LISTS lines)
  # a suite's line is unindented and ends with a dot (a parameterised suite's has a comment)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND tests "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND tests "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
endforeach()
# written beside and renamed, so that a build cut short never leaves CTest half a list
file(WRITE "${OUT}.part" "${tests}")
file(RENAME "${OUT}.part" "${OUT}")
