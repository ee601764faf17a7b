# Tests of the sign-in and the company folders, on the real screens (offscreen).
gc_add_test(test_core_login
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_login.cpp ${CMAKE_CURRENT_LIST_DIR}/test_login_screens.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_login_notices.cpp ${CMAKE_CURRENT_LIST_DIR}/test_login_passwords.cpp
          ${CMAKE_CURRENT_LIST_DIR}/loginfixture.h ${CMAKE_CURRENT_LIST_DIR}/loginfixture.cpp
  LIBS gc_login_screens gc_coretestsupport Qt6::Test
  FIXTURES gc_template)
target_compile_definitions(test_core_login PRIVATE GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
