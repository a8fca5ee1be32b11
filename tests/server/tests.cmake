# Logins through a real Firebird server on loopback. The fixture starts a private
# server for these tests only and stops it after them; the tests' client library
# reads the client root that the start wrote, so every database name, local paths
# included, goes through that server. Run on its own, the binary starts a server
# of its own the same way.
set(FBSERVER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/fbserver.sh)
set(FBSERVER_DIR ${CMAKE_CURRENT_BINARY_DIR}/fbserver)

add_test(NAME fbserver.start COMMAND bash ${FBSERVER_SCRIPT} start ${FBSERVER_DIR})
add_test(NAME fbserver.stop COMMAND bash ${FBSERVER_SCRIPT} stop ${FBSERVER_DIR})
set_tests_properties(fbserver.start PROPERTIES FIXTURES_SETUP fbserver TIMEOUT 60)
set_tests_properties(fbserver.stop PROPERTIES FIXTURES_CLEANUP fbserver TIMEOUT 60)

# Not kestrove_test: these tests need the fixture and the client root in their
# environment before the client library is loaded.
add_executable(server_tests
  ${CMAKE_CURRENT_LIST_DIR}/../ibx/RawSql.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerLoginTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/QtTestMain.cpp)
target_link_libraries(server_tests PRIVATE testsupport ibx)
target_compile_definitions(server_tests PRIVATE FBSERVER_DIR="${FBSERVER_DIR}" FBSERVER_SCRIPT="${FBSERVER_SCRIPT}")
gtest_discover_tests(server_tests
  NO_PRETTY_VALUES
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 300
             FIXTURES_REQUIRED fbserver
             ENVIRONMENT "FIREBIRD=${FBSERVER_DIR}/client"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# The tool through a server of each test's own, ended from outside.
kestrove_test(server_copy_tests server/ServerCopyTest.cpp LIBS toolprocess)
target_compile_definitions(server_copy_tests PRIVATE FBSERVER_SCRIPT="${FBSERVER_SCRIPT}")
