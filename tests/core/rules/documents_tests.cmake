# Tests of the document, line and side-document rules of the data module, and of what
# confirming a document writes.
gc_add_test(test_rules_documents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_rules_documents.cpp ${CMAKE_CURRENT_LIST_DIR}/documentrulestest.h
          ${CMAKE_CURRENT_LIST_DIR}/test_rules_confirmation.cpp ${CMAKE_CURRENT_LIST_DIR}/test_rules_valueguard.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_rules_fields.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)
