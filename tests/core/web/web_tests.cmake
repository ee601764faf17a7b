# Tests of the web-order rules and database events of the central data module.
add_library(gc_webtestsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/webshop_standin.h ${CMAKE_CURRENT_LIST_DIR}/webshop_standin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loopback_server.h ${CMAKE_CURRENT_LIST_DIR}/loopback_server.cpp)
target_include_directories(gc_webtestsupport PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_webtestsupport PUBLIC gc_testsupport gc_db Qt6::Core)
gc_use_pch(gc_webtestsupport)

gc_add_test(test_core_web
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_web_orders.cpp
  LIBS gc_data gc_coretestsupport gc_webtestsupport
  FIXTURES gc_template)
