# The Firebird layer: connections, transactions, statements, scripts, events, engine set-up.
add_library(gc_db_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/value.h ${CMAKE_CURRENT_LIST_DIR}/value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errors.h
  ${CMAKE_CURRENT_LIST_DIR}/connection.h ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transaction.h ${CMAKE_CURRENT_LIST_DIR}/transaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement.h ${CMAKE_CURRENT_LIST_DIR}/statement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script.h ${CMAKE_CURRENT_LIST_DIR}/script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events.h ${CMAKE_CURRENT_LIST_DIR}/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fbenv.h ${CMAKE_CURRENT_LIST_DIR}/fbenv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/traffic.h ${CMAKE_CURRENT_LIST_DIR}/traffic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fbutil_p.h ${CMAKE_CURRENT_LIST_DIR}/sqltext_p.h)
target_include_directories(gc_db_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_db_core PUBLIC gc_base Qt6::Core Firebird::fbclient)
target_compile_definitions(gc_db_core PRIVATE GC_FIREBIRD_SYSTEM_ROOT="${FIREBIRD_SYSTEM_ROOT}")
gc_use_pch(gc_db_core)
