#pragma once
// A fresh window per test: the open sequence run against a settings file in
// a temporary folder, the scripted port, every modal answered by script.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "acquire/CaptureSamples.h"
#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "port/backends/ScriptedPort.h"
#include "support/ScriptedAnswerer.h"

// Texts in failure messages read as text.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace korvalinx {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Waits on a capture's thread, for at most ten seconds, until `done`.
template <typename Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    analyzerState = AnalyzerState{};
    scripted::Reset();
    ASSERT_TRUE(folder.isValid());
    savedCurrent = QDir::currentPath();
    QDir::setCurrent(folder.path());
    settingsPath = folder.filePath("korvalinx.ini").toStdString();
  }
  void TearDown() override {
    delete window;
    QDir::setCurrent(savedCurrent);
  }
  // Creates the window (open sequence included) and shows it.
  TMain* open(bool show = true) {
    WindowOptions options;
    options.settingsPath = settingsPath;
    options.exitProcess = [this] { ++exitCalls; };
    options.calibrationClock = calibrationClock;
    options.programFolder = programFolder;
    options.endRun = endRun;
    window = CreateMainWindow(std::move(options));
    if (show) {
      window->show();
      QCoreApplication::processEvents();
    }
    return window;
  }
  // Opens the window and makes it the active one, so that keys reach it.
  TMain* openActive() {
    TMain* w = open();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

  QTemporaryDir folder;
  QString savedCurrent;
  std::string settingsPath;
  ScriptedAnswerer answerer;
  TMain* window = nullptr;
  int exitCalls = 0;
  NanosecondClock calibrationClock = &MonotonicNowNs;
  std::string programFolder;     // empty: the test executable's folder
  std::function<void()> endRun;  // empty: a close only closes the window
};

}  // namespace korvalinx
