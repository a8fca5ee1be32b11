kestrove_test(grid_tests
  ${CMAKE_CURRENT_LIST_DIR}/GridTest.cpp
  LIBS vclgrid)
# The font test once more where the design face's stand-in is not 13 pixels high.
add_test(NAME GridTest.FontsFollowTheLayoutScaleWithAnotherFace
  COMMAND grid_tests --gtest_filter=GridTest.FontsAreTheWindowsDesignFontsAtTheLayoutScaleNotTheParents
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(GridTest.FontsFollowTheLayoutScaleWithAnotherFace PROPERTIES
  ENVIRONMENT "FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/OtherFaces.conf" TIMEOUT 300)
