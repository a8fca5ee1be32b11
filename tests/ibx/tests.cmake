# A stand-in client library that lacks entry points, for the loader's error.
add_library(fakefbclient SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeClient.cpp)
set_target_properties(fakefbclient PROPERTIES PREFIX "" OUTPUT_NAME "libfakefbclient")

kestrove_test(ibx_tests
  ${CMAKE_CURRENT_LIST_DIR}/RawSql.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientLibraryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransactionTest.cpp
  LIBS ibx)
target_compile_definitions(ibx_tests PRIVATE FAKE_CLIENT_PATH="$<TARGET_FILE:fakefbclient>")
add_dependencies(ibx_tests fakefbclient)
