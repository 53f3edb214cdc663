#pragma once
// The time file beside a capture file: "capture.kvx" has its time base in
// "capture.kvx.time" (see CaptureTimeText.h for the text). The capture file
// itself stays the raw dump that other programs read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Capture.h"
#include "files/FileResult.h"

namespace korvalinx {

inline constexpr const char* kCaptureTimeSuffix = ".time";

// "capture.kvx" -> "capture.kvx.time".
std::string CaptureTimePath(const std::string& capturePath);

// Writes the time file of `capture`, whose samples (`size` of them, as the
// capture file holds them) were just saved to `capturePath`. Replaced whole
// or not at all, like the capture file.
FileResult SaveCaptureTimeFile(const std::string& capturePath, const CaptureInfo& capture,
                               const uint8_t* samples, size_t size);

struct CaptureTimeLoad {
  enum class Kind {
    Absent,   // no time file: the capture's time is not known
    Used,     // `capture` holds the time file's time base
    Refused,  // a time file that cannot be read, does not parse or does not
              // fit: `problem` says which and why, for the user
  };
  Kind kind = Kind::Absent;
  CaptureInfo capture;
  std::string problem;
};

// Reads the time file beside `capturePath`, whose first `loaded` samples
// were just read into `samples`.
CaptureTimeLoad LoadCaptureTimeFile(const std::string& capturePath, const uint8_t* samples,
                                    size_t loaded);

}  // namespace korvalinx
