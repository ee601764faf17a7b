# Fails when a handler of the data module named after a dataset or field event (ACHATSNewRecord,
# VEN_LIGPRIXChange, TIERSAfterScroll...) cannot be followed with grep: its name must appear in
# full where it is defined (`TData1::NAME(` in one source file) and at least once more outside
# its declaration and definition, where it is bound or called. A name made by token pasting
# appears in neither place.
#
# cmake -DROOT=<source root> -P check_data_handlers.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${ROOT}/core/data.h declarations REGEX "^[ \t]+void [A-Z][A-Z0-9_]*[A-Z0-9_][A-Z][a-z][A-Za-z]*\\(")
set(names "")
foreach(line IN LISTS declarations)
  string(REGEX REPLACE "^[ \t]+void ([A-Za-z0-9_]+)\\(.*" "\\1" name "${line}")
  list(APPEND names ${name})
endforeach()
list(LENGTH names count)
if(count LESS 100)
  message(FATAL_ERROR "core/data.h: only ${count} event handlers found; has the header's layout changed?")
endif()

file(GLOB_RECURSE sources ${ROOT}/core/*.cpp ${ROOT}/core/*.h ${ROOT}/documents/*.cpp ${ROOT}/documents/*.h
     ${ROOT}/masterdata/*.cpp ${ROOT}/masterdata/*.h ${ROOT}/mainwindow/*.cpp ${ROOT}/reports/*.cpp
     ${ROOT}/printing/*.cpp ${ROOT}/admin/*.cpp ${ROOT}/app/*.cpp)
# Only the lines that can name a handler: an upper-case name glued to an event's name.
set(text "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "[A-Z0-9_](Before|After|NewRecord|CalcFields|Change)")
  list(JOIN lines "\n" lines)
  string(APPEND text "${lines}\n")
endforeach()
# Characters a CMake list reads as its own are of no use here.
string(REGEX REPLACE "[][;]" " " text "${text}")

set(faults "")
foreach(name IN LISTS names)
  string(REGEX MATCHALL "TData1::${name}\\(" definitions "${text}")
  list(LENGTH definitions defined)
  # Every occurrence of the whole name: its declaration, its definition and its uses.
  string(REGEX MATCHALL "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]" occurrences "${text}")
  list(LENGTH occurrences seen)
  if(NOT defined EQUAL 1)
    list(APPEND faults "${name}: defined ${defined} times under its full name (TData1::${name})")
  elseif(seen LESS 3)
    list(APPEND faults "${name}: its full name is not found where it is bound")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Handlers of core/data.h a search by name does not find:\n  ${text}")
endif()
message(STATUS "${count} handlers of core/data.h, each defined and bound under its full name")
