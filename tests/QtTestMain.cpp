// Test entry for the window tests: one application object, offscreen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Forms.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
