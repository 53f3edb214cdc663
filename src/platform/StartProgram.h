#pragma once
// Starting another program (the help viewer, PulseView) from the window.

#include <QString>
#include <QStringList>
#include <functional>

namespace korvalinx {

// Starts `program` with `arguments`. It runs without any port access of this
// process, and it is left running when this program ends. `failed` runs on
// the user-interface thread when it cannot be started or when it ends with
// an error (a non-zero status or a signal), after the input that a running
// capture holds (InputHold); `ended` runs when it is over, however it ended
// or failed to start.
void StartProgram(const QString& program, const QStringList& arguments,
                  std::function<void()> failed, std::function<void()> ended = {});

}  // namespace korvalinx
