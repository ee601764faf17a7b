# The dataset: in-memory rows (no database) and Firebird-backed rows.
gc_add_test(test_dataset
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_events.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_views.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_sqltext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_fetch.cpp
  LIBS gc_db Qt6::Core)
gc_add_test(test_dataset_db
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_sql.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_dataset_sqlfetch.cpp
  LIBS gc_db gc_testsupport Qt6::Core
  FIXTURES db_template)
