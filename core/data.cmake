# The central data module TData1: connections, shared datasets, listeners, folder opening.
add_library(gc_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/data.h ${CMAKE_CURRENT_LIST_DIR}/data.cpp)
target_include_directories(gc_data PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_data PUBLIC gc_db gc_coredb Qt6::Core)
gc_use_pch(gc_data)
