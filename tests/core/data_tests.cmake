# Tests of the central data module TData1.
gc_add_test(test_core_data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_data_module.cpp ${CMAKE_CURRENT_LIST_DIR}/test_dataset_columns.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_company_settings.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)
# Each event handler of the data module is found by its full name where it is defined and bound.
add_test(NAME data_handlers_named_in_full
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/check_data_handlers.cmake)
