# The run's shared state: rights of a user, the openers of the commands, the login state.
gc_add_test(test_core_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_rights.cpp ${CMAKE_CURRENT_LIST_DIR}/test_commands.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_fiscalyear.cpp
  LIBS gc_session)

# The rights table against the USERS table of a new installation and of an older one.
gc_add_test(test_core_session_users
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_users_columns.cpp
  LIBS gc_session gc_data gc_coretestsupport
  FIXTURES gc_template)
