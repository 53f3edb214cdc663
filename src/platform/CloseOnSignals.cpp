#include "platform/CloseOnSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace korvalinx {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
std::atomic<int> signalsSeen{0};
std::atomic<void (*)()> endRoutine{nullptr};
struct sigaction previous[std::size(kSignals)];

// Runs the routine given to EndOnSignalsAfter, then the signal's default
// action: the process ends by it.
void EndBySignal(int number) {
  if (void (*routine)() = endRoutine.load()) routine();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  // The signal is held off while its handler runs: let it through now.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(number);
}

void OnSignal(int number) {
  if (signalsSeen.fetch_add(1) > 0) {
    // Not the first: the close has not ended the process, so end it now.
    EndBySignal(number);
    return;
  }
  const int saved = errno;
  const char byte = static_cast<char>(number);
  // The pipe does not block; a full pipe already holds a close request.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

// While one of the three is handled on a thread, the others wait there.
void Install(void (*handler)(int), struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int number : kSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &action, saved != nullptr ? &saved[i] : nullptr);
  }
}

}  // namespace

void EndOnSignalsAfter(void (*beforeEnd)()) {
  endRoutine = beforeEnd;
  Install(EndBySignal, nullptr);
}

CloseOnSignals::CloseOnSignals(QWidget* window) : window_(window) {
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signalsSeen = 0;
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char bytes[16];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    closeWindow();
  });
  Install(OnSignal, previous);
}

CloseOnSignals::~CloseOnSignals() {
  if (!notifier_) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &previous[i], nullptr);
  }
  notifier_.reset();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void CloseOnSignals::closeWindow() {
  // A modal window first: while it is open, its caller waits in its own
  // loop, and the main window's close must not be held behind it.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal == window_ || !modal->close()) break;
  }
  if (window_) window_->close();
}

}  // namespace korvalinx
