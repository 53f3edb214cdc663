#pragma once
// What a capture tells whoever started it: each phase as it begins, the
// first before its first read and Idle after its last. The window shows it on
// the Sample button; the capture itself knows nothing of widgets.

namespace korvalinx {

enum class CapturePhase {
  Idle,       // no capture runs
  QuietWait,  // waiting for the trigger channel to stay quiet
  EdgeWait,   // waiting for the trigger edge
  Capturing,  // storing samples
};

class CaptureProgress {
 public:
  virtual ~CaptureProgress() = default;
  // Called on the capture's thread. QuietWait (before the first read) and
  // Idle (after the last) frame every capture, also one stopped early, and
  // may wait for the window. EdgeWait and Capturing come between them when
  // the capture gets that far; Capturing is told between the trigger edge
  // and the first stored read, so those two must only be noted (an atomic
  // store), never wait or allocate.
  virtual void capturePhase(CapturePhase phase) = 0;
};

// For a capture that nobody shows (benchmarks, interoperation checks).
class UnshownCapture final : public CaptureProgress {
 public:
  void capturePhase(CapturePhase) override {}
};

}  // namespace korvalinx
