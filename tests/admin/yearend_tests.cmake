gc_add_test(test_admin_folder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/adminfixture.h ${CMAKE_CURRENT_LIST_DIR}/test_folder_commands.cpp
  LIBS gc_admin_yearend gc_coretestsupport Qt6::Test
  FIXTURES gc_template)

gc_add_test(test_admin_yearend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/adminfixture.h ${CMAKE_CURRENT_LIST_DIR}/test_closing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_archives.cpp
  LIBS gc_admin_yearend gc_coretestsupport Qt6::Test
  FIXTURES gc_template)
