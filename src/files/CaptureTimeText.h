#pragma once
// The text of a capture's time file: a few "name = value" lines beside the
// raw capture file, saying how long a sample lasts, where the capture loop
// lost time, and how the capture was taken. For example:
//
//   # Korvalinx: the time base of capture.kvx
//   format = 2
//   origin = sampled
//   sample-period-us = 0.6666
//   us-per-read = 0.6666
//   divisor = 0
//   samples = 1000
//   channel = 1
//   pre-trigger-delay = 1000
//   port-base = 378
//   trigger = edge seen
//   program = korvalinx 0.0.0.9
//   captured-utc = 2026-12-12T14:50:01.123Z
//   measured-duration-us = 719.2
//   measured-period-us = 0.6667
//   gaps = 1
//   gap-time-us = 52.5
//   longest-gap-us = 52.5
//   realtime = no
//   gap = 412 52.5
//   samples-fnv1a64 = 8d2f0c4a81e0b3b7
//   end = f66710dda065b0e2
//
// Blank lines and lines starting with '#' are comments; names this program
// does not know are skipped. One "gap = <first sample after it> <us>" line
// per hole, in sample order.
//
// Format 2 ends with "end = <FNV-1a 64 of every byte before that line>": a
// file cut short, or changed after it was written, does not load. Format 1
// (written before holes were measured) has no end line and no timing lines;
// it still loads, as a capture without holes, when it holds the
// samples-fnv1a64 line that every format 1 file ended with.
//
// What the times hang on (format, the period, the read time and divisor,
// samples, the gap lines and their summary, the checksums) must be right or
// the file is refused. The other fields only tell how the capture was taken:
// one that cannot be read is left out and reported, and the time is kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Capture.h"

namespace korvalinx {

// The longest text read as a time file; anything longer is not one. Room for
// a gap line at every sample of the buffer.
inline constexpr size_t kMaxTimeFileText = size_t{64} * 1024 * 1024;

// A 64-bit FNV-1a digest of the capture file's samples: tells a time file
// that belongs to other samples (a capture file replaced by a program that
// does not write the time file) from its own. The end line of a time file
// is the same digest of the text before it.
uint64_t SamplesDigest(const uint8_t* samples, size_t size);

// The time file of `capture`, whose file is named `captureName` (for the
// comment line) and whose saved samples have the digest `digest`.
std::string FormatCaptureTimeText(const CaptureInfo& capture, std::string_view captureName,
                                  uint64_t digest);

struct CaptureTimeParse {
  bool ok = false;
  std::string reason;  // why not, for the user, e.g. "line 4: divisor is not a number"
  CaptureInfo capture;
  std::optional<uint64_t> digest;  // when the file names one
  int format = 0;                  // 1 or 2 when read
  // The informational lines that could not be read, one text each ("line 8:
  // channel is not a channel from 1 to 8"): left out, the time still used.
  std::vector<std::string> leftOut;
};

// Reads a time file's text. The capture's origin is what the file says
// (none becomes Loaded: the file fixed its time). Never reads past `text`.
CaptureTimeParse ParseCaptureTimeText(std::string_view text);

// Whether a parsed time file fits the samples just loaded (`loaded` bytes of
// the capture file, digest `digest`); the reason why not, if it does not.
std::optional<std::string> CaptureTimeMisfit(const CaptureTimeParse& parsed, size_t loaded,
                                             uint64_t digest);

}  // namespace korvalinx
