// The test programs' main(), in place of GoogleTest's own: the run gets a
// temporary folder of its own (TestRunFolder.h).

#include <gtest/gtest.h>

#include "support/TestRunFolder.h"

int main(int argc, char** argv) {
  korvalinx::testing::UseTestRunFolder();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
