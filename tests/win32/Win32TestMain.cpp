// Test entry for the window tests on Win32: one application object, its
// windows on the test run's own display.
#include <gtest/gtest.h>

#include <cstdio>

#include "Forms.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  auto* App = new TApplication;
  const int Result = RUN_ALL_TESTS();
  App->Destroy();
  if (Application != nullptr) {
    std::fprintf(stderr, "the global application object still names the destroyed one\n");
    return 1;
  }
  return Result;
}
