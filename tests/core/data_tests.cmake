# Tests of the central data module TData1.
gc_add_test(test_core_data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_data_module.cpp ${CMAKE_CURRENT_LIST_DIR}/test_dataset_columns.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_company_settings.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)
