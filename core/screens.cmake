# Sign-in and company folders: the login logic, the login dialog and its small dialogs (folder,
# password, recomputation) and the print-history dialog.
add_library(gc_login STATIC
  ${CMAKE_CURRENT_LIST_DIR}/login.h ${CMAKE_CURRENT_LIST_DIR}/login.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ab.h ${CMAKE_CURRENT_LIST_DIR}/ab.cpp ${CMAKE_CURRENT_LIST_DIR}/ab.ui
  ${CMAKE_CURRENT_LIST_DIR}/sos.h ${CMAKE_CURRENT_LIST_DIR}/sos.cpp ${CMAKE_CURRENT_LIST_DIR}/sos.ui
  ${CMAKE_CURRENT_LIST_DIR}/index2.h ${CMAKE_CURRENT_LIST_DIR}/index2.cpp ${CMAKE_CURRENT_LIST_DIR}/index2.ui
  ${CMAKE_CURRENT_LIST_DIR}/impbons.h ${CMAKE_CURRENT_LIST_DIR}/impbons.cpp ${CMAKE_CURRENT_LIST_DIR}/impbons.ui
  ${PROJECT_SOURCE_DIR}/mainwindow/passe.h ${PROJECT_SOURCE_DIR}/mainwindow/passe.cpp
  ${PROJECT_SOURCE_DIR}/mainwindow/passe.ui)
target_include_directories(gc_login PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_login PUBLIC gc_data gc_coredb gc_ui gc_os Qt6::Widgets)
gc_use_pch(gc_login)
