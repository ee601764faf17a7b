# Firebird layer: statements, values, character sets, scripts, transactions, events, engine.
gc_add_test(test_db_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_db_params.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_charset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_transactions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_events.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_reconnect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_db_termination.cpp
  LIBS gc_db_core gc_db gc_os_core gc_testsupport Qt6::Core Qt6::Test
  FIXTURES db_template)
