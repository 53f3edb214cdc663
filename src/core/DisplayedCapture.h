#pragma once
// The capture on screen: its own time base and how many of its samples it
// asked for. The time labels and every export read it; the fields only say
// how the next capture is taken.

#include <cstdint>
#include <string>

namespace korvalinx {

inline constexpr int32_t kWholeCaptureBuffer = 0x100000;  // 1,048,576 samples

// Where the buffer's samples came from.
enum class CaptureOrigin {
  None,      // nothing captured yet: the times follow the fields
  Sampled,   // taken from the port by this program
  Imported,  // rebuilt from an event file, one time unit per sample
  Loaded,    // read from a capture file with no time base beside it
};

// How a sampled capture's trigger wait ended.
enum class TriggerOutcome {
  Unknown,    // not a sampled capture, or not recorded
  EdgeSeen,   // the trigger channel changed
  WaitedOut,  // the edge wait's limit ran out: captured untriggered
  Stopped,    // Escape (or closing the window) ended the capture early
};

struct DisplayedCapture {
  // How long one stored sample lasts, in microseconds.
  double microsPerSample = 0.6666;
  // The samples the capture asked for (its Samplesize), or the whole buffer
  // for a loaded or imported one.
  int32_t sampleCount = kWholeCaptureBuffer;

  // What microsPerSample came from: the time of one read and the reads
  // discarded after each stored one. The labels count time from these two,
  // exactly as they count the fields' time.
  double microsPerRead = 0.6666;
  uint32_t divisor = 0;

  CaptureOrigin origin = CaptureOrigin::None;
  // The settings it was taken with, when it was sampled (or read from a
  // file that recorded them); 0 when not known.
  int32_t channel = 0;  // trigger channel 1..8
  int32_t delay = 0;    // quiet sample periods before the edge wait
  int32_t portBase = 0;
  TriggerOutcome trigger = TriggerOutcome::Unknown;
  // When it was taken, "YYYY-MM-DDThh:mm:ss.mmmZ"; empty when not known.
  std::string capturedUtc;
  // The program and build that took it, e.g. "korvalinx 0.0.0.9".
  std::string program;
};

// The length of one sample when each stored read is followed by `divisor`
// discarded ones (a divisor with its top bit set, typed as a negative
// number, discards none).
double MicrosPerSample(double microsPerRead, uint32_t divisor);

// Sets the time base and what it came from, together.
void SetTimeBase(DisplayedCapture& capture, double microsPerRead, uint32_t divisor);

}  // namespace korvalinx
