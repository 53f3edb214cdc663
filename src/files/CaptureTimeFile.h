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
  // For the user: why a refused file was not used, or which informational
  // lines of a used one were left out (its time is used all the same).
  // Empty when there is nothing to say.
  std::string problem;
  std::string reason;  // the reason alone, without the file's name
};

// Reads the time file beside `capturePath`, whose first `loaded` samples
// were just read into `samples`.
CaptureTimeLoad LoadCaptureTimeFile(const std::string& capturePath, const uint8_t* samples,
                                    size_t loaded);

// A time file that Load would refuse still holds what its user had (the true
// period, the trigger, the time), so Save never replaces it: it is renamed
// first, to "<name>.time.bak" (or .bak2, .bak3 ... when that is taken).
struct KeptTimeFile {
  FileResult result;   // a failure to rename it: nothing may be saved then
  std::string keptAs;  // its new name; empty when there was nothing to keep
  std::string reason;  // why Load would not use it
};

// Keeps the time file beside `capturePath` under another name when it is
// one that Load would refuse for the capture file there now.
KeptTimeFile KeepUnusableTimeFile(const std::string& capturePath);

}  // namespace korvalinx
