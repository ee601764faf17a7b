# Tests of the article, composite-article, inventory, third-party and statement rules of the
# data module, and of the amount in words.
gc_add_test(test_rules_articles_parties
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rulestest.h ${CMAKE_CURRENT_LIST_DIR}/rulestest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_rules_articles.cpp ${CMAKE_CURRENT_LIST_DIR}/test_rules_thirdparties.cpp
  LIBS gc_data gc_coretestsupport
  FIXTURES gc_template)

gc_add_test(test_amountwords
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_amountwords.cpp
  LIBS gc_data)

gc_add_test(test_barcodescan
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_barcodescan.cpp
  LIBS gc_data Qt6::Test Qt6::Widgets)
