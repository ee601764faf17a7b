# The undo script of a document edit and the list operations that write many rows.
gc_add_test(test_core_undo
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_undo_script.cpp ${CMAKE_CURRENT_LIST_DIR}/test_document_ops.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)
