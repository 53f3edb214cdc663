// The window on a screen that the run configures: the platform and its
// screens come from the environment, as the run sets them.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "support/TestRunFolder.h"

int main(int argc, char** argv) {
  korvalinx::testing::UseTestRunFolder();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  korvalinx::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
