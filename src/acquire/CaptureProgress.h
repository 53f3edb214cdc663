#pragma once
// What a capture tells whoever started it: that it has begun, before its
// first read, and that it has ended, after its last. The window shows it on
// the Sample button; the capture itself knows nothing of widgets.

namespace korvalinx {

class CaptureProgress {
 public:
  virtual ~CaptureProgress() = default;
  virtual void captureStarted() = 0;
  virtual void captureEnded() = 0;
};

// For a capture that nobody shows (benchmarks, interoperation checks).
class UnshownCapture final : public CaptureProgress {
 public:
  void captureStarted() override {}
  void captureEnded() override {}
};

}  // namespace korvalinx
