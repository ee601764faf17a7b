# Fails when a tracked C++ file is not laid out as .clang-format says (Debian's clang-format 14,
# `clang-format --dry-run -Werror`), naming the files and the command that lays them out.
# Skipped, with the reason, when clang-format 14 or git is missing or the sources are not a git
# checkout: another version of clang-format lays out some constructs otherwise.
#
# cmake -DROOT=<source root> -P check_format.cmake

cmake_minimum_required(VERSION 3.25)

set(skipped "source format check skipped")

find_program(CLANG_FORMAT NAMES clang-format-14 clang-format)
if(NOT CLANG_FORMAT)
  message(STATUS "${skipped}: clang-format is not installed (Debian: apt-get install clang-format)")
  return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT version MATCHES "version 14\\.")
  message(STATUS "${skipped}: ${CLANG_FORMAT} is '${version}', the layout is that of clang-format 14")
  return()
endif()

find_program(GIT NAMES git)
if(NOT GIT)
  message(STATUS "${skipped}: git is not installed, the tracked files are unknown")
  return()
endif()
execute_process(COMMAND ${GIT} ls-files -- "*.cpp" "*.h" "*.hpp" "*.cc"
                WORKING_DIRECTORY ${ROOT} OUTPUT_VARIABLE files RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(STATUS "${skipped}: ${ROOT} is not a git checkout, the tracked files are unknown")
  return()
endif()
string(STRIP "${files}" files)
string(REPLACE "\n" ";" files "${files}")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "git ls-files lists no C++ file in ${ROOT}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(STATUS "${count} tracked C++ files laid out as .clang-format says")
  return()
endif()

string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error: code should be clang-formatted" faults "${out}")
set(bad "")
foreach(fault IN LISTS faults)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: error: .*" "" file "${fault}")
  list(APPEND bad ${file})
endforeach()
list(REMOVE_DUPLICATES bad)
if(NOT bad)
  message(FATAL_ERROR "clang-format failed:\n${out}")
endif()
list(LENGTH bad n)
list(JOIN bad "\n  " listed)
list(JOIN bad " " args)
message(FATAL_ERROR "${n} tracked C++ files are not laid out as .clang-format says:\n  ${listed}\n"
                    "Lay them out with:\n  clang-format -i ${args}")
