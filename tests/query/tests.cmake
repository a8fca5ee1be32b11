kestrove_test(query_tests
  ${CMAKE_CURRENT_LIST_DIR}/ValueTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QueryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueAsTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerReadingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChangeTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ibx/RawSql.cpp
  LIBS ibx nativerows)
