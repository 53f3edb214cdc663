// The process entry: port permission before any window, one instance per
// user, then the window and its message loop. Every path ends with
// status 0.

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/PortModeAtExit.h"
#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "files/SettingsPlace.h"
#include "platform/MessageBox.h"
#if defined(Q_OS_UNIX)
#include "platform/CloseOnSignals.h"
#endif
#include "platform/os/InstanceMarker.h"
#include "platform/os/InstanceName.h"
#include "platform/os/ProgramPath.h"
#include "port/PortClock.h"
#include "port/permission/DeferredMessages.h"
#include "port/permission/PortPermission.h"

namespace {

// The splash panel's tooltip names the way to the port, read each time the
// tooltip is asked for: the port base may have changed meanwhile.
class PortAccessTooltip final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) {
        widget->setToolTip("Port access: " + QString::fromStdString(korvalinx::PortAccessInUse(
                                                 korvalinx::analyzerState.portBase)));
      }
    }
    return false;
  }
};

// The system's own plugin folder, and nothing else: not the program's folder,
// which Qt adds when the application object is made.
QStringList systemPluginPaths() {
  return {QLibraryInfo::path(QLibraryInfo::PluginsPath)};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalinx;
  try {
    const std::string programPath = ProgramPath();
    const std::string programName = std::filesystem::path(programPath).filename().string();
    // One instance per user and program. A second start says why no window
    // comes, and ends.
    const auto anotherCopyRuns = [&programPath, &programName] {
      if (AcquireInstanceMarker(InstanceName(programPath))) return false;
      std::fprintf(stderr, "%s: another copy is already running for this user\n",
                   programName.c_str());
      return true;
    };
#if defined(Q_OS_WIN)
    // Before the driver service is asked for, which a second copy must leave
    // alone.
    if (anotherCopyRuns()) return 0;
#endif

    // Port permission comes before Qt starts, so nothing of the toolkit ever
    // runs with the privilege that the grant needs, nor reads an environment
    // that a privileged start has not cut down. A refusal's message is shown
    // once the toolkit is up; the driver's messages at close at once.
    // Direct access covers the parallel-port hardware only, never the base
    // that the user's settings name.
    DeferredMessages portMessages;
    const int granted = EnablePortAccess(portMessages.sink());
#if !defined(Q_OS_WIN)
    // The marker belongs to whoever takes it: taken once a privileged start
    // goes on as the user who started it, so that the copies of one user
    // meet and those of another do not. A process that could not change user
    // ends below without it.
    if (granted != kPortAccessEndAtOnce && anotherCopyRuns()) return 0;
#endif
    if (granted == kPortAccessRefused) {
      // A user who started the program from a terminal sees the refusal
      // there too, as the access line.
      for (const auto& [text, caption] : portMessages.waiting()) {
        std::fprintf(stderr, "%s: port access: none: %s\n", programName.c_str(),
                     OneLine(text).c_str());
      }
    }
    if (granted == kPortAccessEndAtOnce) {
      // Still privileged: the toolkit must not start, not even for a message.
      portMessages.showWith([](const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      });
      return 0;
    }

    // A privileged start loads plugins from the system's folder only; the
    // paths are set before the application object, which loads the platform
    // plugin, and again after it, which added the program's folder.
    const bool pinPlugins = StartedPrivileged();
    if (pinPlugins) QCoreApplication::setLibraryPaths(systemPluginPaths());

    // The program reads no command-line arguments.
    int qtArgc = argc > 0 ? 1 : 0;
    Application app(qtArgc, argv);
    if (pinPlugins) QCoreApplication::setLibraryPaths(systemPluginPaths());
    QApplication::setApplicationName("Korvalinx");
    portMessages.showWith(
        [](const std::string& text, const std::string& caption) { ShowMessage(text, caption); });
    if (granted != kPortAccessGranted) return 0;

    // The parport device's notices (busy, denied, gone) may come from a
    // capture's thread: they are shown by the message loop, on the GUI
    // thread, after the capture.
    RoutePortNotices(QueueMessage);

    WindowOptions options;
    options.settingsPath = ChooseSettingsPath(
        programPath,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
    // The calibration times the port with the port's own clock: the wall
    // clock for a real port, the instants of the reads for the demo's.
    options.calibrationClock = &PortClockNs;
    // The window's open sequence puts the port into input mode: an end of the
    // process other than the close sequence or File, Exit puts it back. A
    // signal that ends the process does so from its handler, installed
    // before the open sequence, so that no moment is left between the
    // port's opening and the window's handlers in which a signal ends the
    // process with the port in input mode.
    RestorePortModeOnEndingSignals();
    options.endRun = [] { QCoreApplication::exit(0); };
    TMain* window = CreateMainWindow(std::move(options));
    ArmPortRestoreAtExit();
    // The session's end, kill and Ctrl+C are the window's close request (the
    // first of them; a later one restores the port and ends the process).
#if defined(Q_OS_UNIX)
    CloseOnSignals closeOnSignals(window);
#endif

    // Which way to the port is in use: once on standard error, after the open
    // sequence chose it, and in the splash panel's tooltip.
    std::fprintf(stderr, "%s: port access: %s\n", programName.c_str(),
                 PortAccessInUse(analyzerState.portBase).c_str());
    auto* tooltip = new PortAccessTooltip(window);
    for (QWidget* panel :
         {static_cast<QWidget*>(window->pnlAuthor), static_cast<QWidget*>(window->imgAuthor)}) {
      panel->installEventFilter(tooltip);
    }

    window->show();
    QApplication::exec();
  } catch (const std::exception& e) {
    // The standard error display: a message box with the error's message.
    if (QApplication::instance() != nullptr) ShowMessage(e.what(), "Korvalinx");
  }
  return 0;
}
