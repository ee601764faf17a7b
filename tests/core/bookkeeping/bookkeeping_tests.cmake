# The stored bookkeeping of a folder database (triggers and procedures), through the data
# layer on a copy of the template installation.
gc_add_test(test_core_bookkeeping
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/folder.h ${CMAKE_CURRENT_LIST_DIR}/folder.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_stock.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_cost.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_totals.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_numbering.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_balances.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_web.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_maintenance.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_bookkeeping_equivalence.cpp
  LIBS gc_coretestsupport
  FIXTURES gc_template)
