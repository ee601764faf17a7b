# Fails when the widget-free part of the core names a widget: a file of core/ outside its screen
# folders that includes a Qt Widgets header, a generated form, a header of an upper floor or a
# platform header of a widget library; or a core library whose link closure holds a widget
# library or a library of an upper floor.
#
# cmake -DROOT=<source root> -DWIDGET_HEADERS=<QtWidgets include folder>
#       -DALLOWED_PLATFORM=<platform headers the core may include, |-list>
#       -DLINKED=<link closure of the core libraries, |-list> -P check_widget_free.cmake

cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" ALLOWED_PLATFORM "${ALLOWED_PLATFORM}")
string(REPLACE "|" ";" LINKED "${LINKED}")

file(GLOB widgetHeaders RELATIVE ${WIDGET_HEADERS} ${WIDGET_HEADERS}/Q*)
list(FILTER widgetHeaders EXCLUDE REGEX "\\.h$")
if(NOT widgetHeaders)
  message(FATAL_ERROR "no Qt Widgets headers found in '${WIDGET_HEADERS}'")
endif()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/core/*.h ${ROOT}/core/*.cpp)
list(FILTER sources EXCLUDE REGEX "^core/screens/")
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([A-Za-z0-9_/.]+)>")
      set(name ${CMAKE_MATCH_1})
      if(name MATCHES "^QtWidgets/" OR name IN_LIST widgetHeaders)
        list(APPEND faults "${source}: ${line}")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(name ${CMAKE_MATCH_1})
      if(name MATCHES "^ui_" OR name MATCHES "^core/screens/"
         OR name MATCHES "^(app|admin|mainwindow|masterdata|documents|printing|reports)/")
        list(APPEND faults "${source}: ${line}")
      elseif(name MATCHES "^platform/(ui|os|report)/" AND NOT name IN_LIST ALLOWED_PLATFORM)
        list(APPEND faults "${source}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

foreach(lib IN ITEMS Qt6::Widgets Qt6::PrintSupport gc_ui gc_os gc_report gc_login_screens
                    gc_reports gc_printing gc_masterdata gc_documents gc_commandtable
                    gc_screenrights gc_adminscreens gc_mainwindow gc_admin gc_app)
  if(lib IN_LIST LINKED)
    list(APPEND faults "a core library links ${lib}")
  endif()
endforeach()

list(LENGTH sources count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "the widget-free core names widgets:\n  ${text}")
endif()
message(STATUS "${count} files of the core checked: no widget")
