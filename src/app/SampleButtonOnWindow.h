#pragma once
#include <QPushButton>

#include "acquire/CaptureProgress.h"

namespace korvalinx {

// What a capture shows on the Sample button while it runs: "Sampling" and the
// disabled look from its start, "Sample" and the enabled look after its end.
// The capture runs on a thread of its own, so each change is made on the
// window's thread, which the capture waits for; the button is repainted at
// once, caption and enabled look alike, so that it reads "Sampling" and
// looks disabled before the first read of the capture.
class SampleButtonOnWindow : public CaptureProgress {
 public:
  explicit SampleButtonOnWindow(QPushButton* button) : button_(button) {}
  void captureStarted() override;
  void captureEnded() override;

 private:
  void show(const char* caption, bool enabled);
  QPushButton* button_;
};

}  // namespace korvalinx
