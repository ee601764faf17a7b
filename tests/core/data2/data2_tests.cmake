# Tests of the second data module TData21 (payroll, expenses, alert lists, letterheads).
gc_add_test(test_core_data2
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_data2.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)
