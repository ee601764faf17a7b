# The undo script of a document edit, the list operations that write many rows, and the
# documents made from other documents.
gc_add_test(test_core_undo
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_undo_script.cpp ${CMAKE_CURRENT_LIST_DIR}/test_document_ops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_conversions.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)
