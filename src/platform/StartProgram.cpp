#include "platform/StartProgram.h"

#include <QProcess>
#include <utility>

#include "platform/InputHold.h"
#include "platform/os/ChildPortAccess.h"

namespace korvalinx {

void StartProgram(const QString& program, const QStringList& arguments,
                  std::function<void()> failed, std::function<void()> ended) {
  // No parent and no deletion at exit: destroying a running QProcess kills
  // it, and with it an editor that an opener waits for or a PulseView the
  // user still works in.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
#if defined(Q_OS_UNIX)
  process->setChildProcessModifier([] { GiveUpPortAccessInChild(); });
#endif
  // Runs once: a process that fails to start never finishes. A report that
  // comes while a capture holds the input waits for its end with the input,
  // as a box that cannot be answered before then would hold the capture's
  // own handler.
  auto over = [process, failed = std::move(failed), ended = std::move(ended)](bool failure) {
    if (failure && failed) InputHold::defer(failed);
    if (ended) ended();
    process->deleteLater();
  };
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [over](QProcess::ProcessError error) {
                     if (error == QProcess::FailedToStart) over(true);
                     // Any other error is followed by finished().
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [over](int exitCode, QProcess::ExitStatus status) {
                     over(status != QProcess::NormalExit || exitCode != 0);
                   });
  process->start();
}

}  // namespace korvalinx
