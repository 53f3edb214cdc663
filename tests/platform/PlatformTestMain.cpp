// The platform's widgets need an application object; the offscreen platform
// serves unless another one is asked for (test discovery runs the program
// without the test environment).

#include <gtest/gtest.h>

#include <QApplication>

#include "support/TestRunFolder.h"

int main(int argc, char** argv) {
  korvalinx::testing::UseTestRunFolder();
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
