# The dataset layer: fields, row sources, client filters and order, data sources.
add_library(gc_db STATIC
  ${CMAKE_CURRENT_LIST_DIR}/handlers.h
  ${CMAKE_CURRENT_LIST_DIR}/field.h ${CMAKE_CURRENT_LIST_DIR}/field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter.h ${CMAKE_CURRENT_LIST_DIR}/filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rowsource.h ${CMAKE_CURRENT_LIST_DIR}/rowsource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dataset.h ${CMAKE_CURRENT_LIST_DIR}/dataset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datasource.h ${CMAKE_CURRENT_LIST_DIR}/datasource.cpp)
target_include_directories(gc_db PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_db PUBLIC gc_db_core Qt6::Core)
gc_use_pch(gc_db)
