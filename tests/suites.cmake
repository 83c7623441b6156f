# Lists the test suites of a test executable (EXE) and writes a CTest file (OUT) that runs
# each suite as one test, and each test of a suite named in ALONE (a suite whose tests
# together take longer than a minute under the sanitizers) as a test of its own, named
# <suite>.<test>: they run side by side, each within its own time limit, and
# `ctest -R <suite>` still runs them all. Run by the build after the executable is linked.
cmake_minimum_required(VERSION 3.25)  # run as a script: the policies of the project
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} could not list its tests (${status}):\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" ALONE "${ALONE}")
set(tests "")
function(add_entry name filter)
  string(APPEND tests "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND tests "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  set(tests "${tests}" PARENT_SCOPE)
endfunction()
set(suite "")
set(alone FALSE)
foreach(line IN LISTS lines)
  # a suite's line is unindented and ends with a dot (a parameterised suite's has a comment);
  # its tests follow, indented (a parameterised test's with a comment)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    # named alone by its own name or by the prefix of its instantiation
    string(REPLACE "/" ";" names "${suite}")
    set(alone FALSE)
    foreach(name IN LISTS names)
      if(name IN_LIST ALONE)
        set(alone TRUE)
      endif()
    endforeach()
    if(NOT alone)
      add_entry("${suite}" "${suite}.*")
    endif()
  elseif(alone AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)( .*)?$")
    add_entry("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
# written beside and renamed, so that a build cut short never leaves CTest half a list
file(WRITE "${OUT}.part" "${tests}")
file(RENAME "${OUT}.part" "${OUT}")
