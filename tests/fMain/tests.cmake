# Drives the real window for the window tests: boxes, file dialogs, table rows.
add_library(windowdriver STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/WindowDriver.cpp)
target_include_directories(windowdriver PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(windowdriver PUBLIC fmain testboxes GTest::gtest Qt6::Test)

kestrove_test(fmain_tests
  fMain/WindowTest.cpp
  fMain/GridFetchErrorTest.cpp
  MAIN ${CMAKE_CURRENT_SOURCE_DIR}/support/VclTestMain.cpp
  LIBS fmain testboxes)

kestrove_test(program_tests
  fMain/ProgramTest.cpp
  MAIN ${CMAKE_CURRENT_SOURCE_DIR}/support/VclTestMain.cpp
  LIBS program testboxes)
target_compile_definitions(program_tests PRIVATE KESTROVE_COPY_EXE="$<TARGET_FILE:kestrove-copy>")
add_dependencies(program_tests kestrove-copy)

kestrove_test(opening_tests
  fMain/OpeningTest.cpp
  fMain/ProgramEndTest.cpp
  MAIN ${CMAKE_CURRENT_SOURCE_DIR}/support/VclTestMain.cpp
  LIBS windowdriver program)

# The tool run as a user does, ended from outside by the copy tests.
add_executable(copy_driver ${CMAKE_CURRENT_SOURCE_DIR}/fMain/CopyDriver.cpp)
target_link_libraries(copy_driver PRIVATE program testboxes Qt6::Test)
add_library(toolprocess STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/ToolProcess.cpp)
target_include_directories(toolprocess PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(toolprocess PUBLIC Qt6::Test)
target_compile_definitions(toolprocess PRIVATE KESTROVE_COPY_DRIVER="$<TARGET_FILE:copy_driver>")
add_dependencies(toolprocess copy_driver)

kestrove_test(copy_tests
  fMain/CopyTest.cpp
  fMain/CopyEndTest.cpp
  fMain/InsertStatementTest.cpp
  MAIN ${CMAKE_CURRENT_SOURCE_DIR}/support/VclTestMain.cpp
  LIBS windowdriver nativerows program toolprocess)

# The tool on an X display of its own with a window manager (Xvfb and openbox), as
# a user sees it: where the window and its dialogs appear, what Qt's options do.
kestrove_test(desktop_tests
  fMain/DesktopTest.cpp
  LIBS vcl)
target_compile_definitions(desktop_tests PRIVATE KESTROVE_COPY_EXE="$<TARGET_FILE:kestrove-copy>")
add_dependencies(desktop_tests kestrove-copy)
