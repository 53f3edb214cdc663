// The drawing tests render text, which needs a GUI application object. They
// never show anything, so the offscreen platform serves unless another one
// is asked for (test discovery runs the program without the test
// environment).

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/TestRunFolder.h"

int main(int argc, char** argv) {
  korvalinx::testing::UseTestRunFolder();
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
