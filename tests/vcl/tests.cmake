# The box watcher that window tests share.
add_library(testboxes STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/Boxes.cpp)
target_include_directories(testboxes PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(testboxes PUBLIC qtprint GTest::gtest Qt6::Widgets Qt6::Test)

kestrove_test(vcl_tests
  vcl/BoxesTest.cpp
  vcl/ControlsTest.cpp
  vcl/OpenDialogTest.cpp
  vcl/PicturesTest.cpp
  MAIN ${CMAKE_CURRENT_SOURCE_DIR}/support/VclTestMain.cpp
  LIBS vcl testboxes windowdriver)
