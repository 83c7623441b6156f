# Lists the test suites of a test executable (EXE) and writes a CTest file (OUT) that runs
# each suite as one test. A suite named in ALONE (one whose tests together take longer than a
# minute under the sanitizers) is split: as "<suite>" each of its tests is a test of its own,
# named <suite>.<test>; as "<suite>:<n>" its tests run n to a test, named
# <suite>.<first test>..<last test> (short tests, whose process would take longer to start
# than they take to run). They run side by side, each within its own time limit, and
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
# the tests of the split suite gathered so far (group_size to an entry) go into one entry
macro(flush_group)
  list(LENGTH group count)
  if(count EQUAL 1)
    add_entry("${suite}.${group}" "${suite}.${group}")
  elseif(count GREATER 1)
    list(GET group 0 first)
    list(GET group -1 last)
    list(TRANSFORM group PREPEND "${suite}.")
    string(REPLACE ";" ":" filter "${group}")
    add_entry("${suite}.${first}..${last}" "${filter}")
  endif()
  set(group "")
endmacro()
set(suite "")
set(group_size 0)  # 0: the suite is one entry
set(group "")
foreach(line IN LISTS lines)
  # a suite's line is unindented and ends with a dot (a parameterised suite's has a comment);
  # its tests follow, indented (a parameterised test's with a comment)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    flush_group()
    set(suite "${CMAKE_MATCH_1}")
    # named in ALONE by its own name or by the prefix of its instantiation
    string(REPLACE "/" ";" names "${suite}")
    set(group_size 0)
    foreach(item IN LISTS ALONE)
      string(REPLACE ":" ";" item "${item}")
      list(GET item 0 alone_name)
      if(alone_name IN_LIST names)
        list(LENGTH item parts)
        set(group_size 1)
        if(parts EQUAL 2)
          list(GET item 1 group_size)
        endif()
      endif()
    endforeach()
    if(group_size EQUAL 0)
      add_entry("${suite}" "${suite}.*")
    endif()
  elseif(group_size GREATER 0 AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)( .*)?$")
    list(APPEND group "${CMAKE_MATCH_1}")
    list(LENGTH group count)
    if(count EQUAL group_size)
      flush_group()
    endif()
  endif()
endforeach()
flush_group()
# written beside and renamed, so that a build cut short never leaves CTest half a list
file(WRITE "${OUT}.part" "${tests}")
file(RENAME "${OUT}.part" "${OUT}")
