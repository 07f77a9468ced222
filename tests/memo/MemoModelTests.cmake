# A memo's text, line store, characters, rows and wrapping are plain C++: one test
# program, built natively (where the sanitizers run) and for Windows alike.
add_executable(memo_model_tests
  ${CMAKE_CURRENT_LIST_DIR}/MemoCharsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoTextTest.cpp
)
target_link_libraries(memo_model_tests PRIVATE smt_memo_model GTest::gtest_main)
smt_add_gtests(memo_model_tests 120)
