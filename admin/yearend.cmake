# Backups, restore and consultation of a folder, the stock and maintenance commands, the
# year archives, the year closing and the stock carry-over.
add_library(gc_admin_yearend STATIC
  ${CMAKE_CURRENT_LIST_DIR}/foldercommands.h ${CMAKE_CURRENT_LIST_DIR}/foldercommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stockcommands.h ${CMAKE_CURRENT_LIST_DIR}/stockcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tsave1.h ${CMAKE_CURRENT_LIST_DIR}/tsave1.cpp ${CMAKE_CURRENT_LIST_DIR}/tsave1.ui
  ${CMAKE_CURRENT_LIST_DIR}/tarchives1.h ${CMAKE_CURRENT_LIST_DIR}/tarchives1.cpp ${CMAKE_CURRENT_LIST_DIR}/tarchives1.ui
  ${CMAKE_CURRENT_LIST_DIR}/tclot1.h ${CMAKE_CURRENT_LIST_DIR}/tclot1.cpp ${CMAKE_CURRENT_LIST_DIR}/tclot1.ui
  ${CMAKE_CURRENT_LIST_DIR}/tinv_maj1.h ${CMAKE_CURRENT_LIST_DIR}/tinv_maj1.cpp ${CMAKE_CURRENT_LIST_DIR}/tinv_maj1.ui)
target_include_directories(gc_admin_yearend PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(gc_admin_yearend PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gc_admin_yearend PUBLIC gc_mainwindow gc_login_screens gc_data gc_coredb gc_ui gc_os Qt6::Widgets)
gc_use_pch(gc_admin_yearend)
