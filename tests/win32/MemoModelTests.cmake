# The Windows memo's text, line store, characters and wrapping are plain
# C++: one test program, built natively (where the sanitizers run) and for
# Windows alike.
set(MemoModelDir ${PROJECT_SOURCE_DIR}/src/platform/win32)
add_executable(memo_model_tests
  ${CMAKE_CURRENT_LIST_DIR}/MemoCharsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoTextTest.cpp
  ${MemoModelDir}/MemoChars.cpp
  ${MemoModelDir}/MemoStore.cpp
  ${MemoModelDir}/MemoText.cpp
  ${MemoModelDir}/MemoWrap.cpp
)
target_include_directories(memo_model_tests PRIVATE ${MemoModelDir})
target_link_libraries(memo_model_tests PRIVATE GTest::gtest_main)
smt_add_gtests(memo_model_tests 120)
