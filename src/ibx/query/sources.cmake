# Queries, their fields and record cache, value texts and the data source.
target_sources(ibx PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IBQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Statement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueText.cpp
)
# The server's reading of a number is modelled step by step: no multiply-add fused.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ValueText.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
