# The central data module TData1: connections, shared datasets (their set-up by domain in
# core/datasets/), listeners, folder opening, and the rules attached to its datasets
# (core/rules/). No widget: prompts and screen hooks go through platform/hooks, the screens
# install theirs at start-up.
file(GLOB GC_RULES_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/rules/*.cpp ${CMAKE_CURRENT_LIST_DIR}/rules/*.h)
file(GLOB GC_DATASETS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/datasets/*.cpp ${CMAKE_CURRENT_LIST_DIR}/datasets/*.h)
add_library(gc_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/data.h ${CMAKE_CURRENT_LIST_DIR}/data.cpp ${GC_DATASETS_SOURCES} ${GC_RULES_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/amountwords.h ${CMAKE_CURRENT_LIST_DIR}/amountwords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/company.h ${CMAKE_CURRENT_LIST_DIR}/company.cpp ${CMAKE_CURRENT_LIST_DIR}/codes.h
  ${CMAKE_CURRENT_LIST_DIR}/privacy.h ${CMAKE_CURRENT_LIST_DIR}/privacy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data2.h ${CMAKE_CURRENT_LIST_DIR}/data2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/undo/undoscript.h ${CMAKE_CURRENT_LIST_DIR}/undo/undoscript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/undo/interrupted.h ${CMAKE_CURRENT_LIST_DIR}/undo/interrupted.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentops.h ${CMAKE_CURRENT_LIST_DIR}/documentops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversions.h ${CMAKE_CURRENT_LIST_DIR}/conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/passwords.h ${CMAKE_CURRENT_LIST_DIR}/passwords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yearend/closing.h ${CMAKE_CURRENT_LIST_DIR}/yearend/closing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yearend/carryover.h ${CMAKE_CURRENT_LIST_DIR}/yearend/carryover.cpp)
target_include_directories(gc_data PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_data PUBLIC gc_session gc_db gc_coredb gc_hooks gc_os_core Qt6::Core)
gc_use_pch(gc_data)
# Sign-in and company folders: the login logic. Its dialogs are in core/screens.
add_library(gc_login STATIC
  ${CMAKE_CURRENT_LIST_DIR}/login.h ${CMAKE_CURRENT_LIST_DIR}/login.cpp)
target_include_directories(gc_login PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gc_login PUBLIC gc_data gc_coredb gc_hooks gc_os_core Qt6::Core)
gc_use_pch(gc_login)
