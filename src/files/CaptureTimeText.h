#pragma once
// The text of a capture's time file: a few "name = value" lines beside the
// raw capture file, saying how long a sample lasts and how the capture was
// taken. For example:
//
//   # Korvalinx: the time base of capture.kvx
//   format = 1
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
//   samples-fnv1a64 = 8d2f0c4a81e0b3b7
//
// Blank lines and lines starting with '#' are comments; names this program
// does not know are skipped. format, sample-period-us, us-per-read, divisor
// and samples must be there; the rest may be left out when not known.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Capture.h"

namespace korvalinx {

// The longest text read as a time file; anything longer is not one.
inline constexpr size_t kMaxTimeFileText = size_t{64} * 1024;

// A 64-bit FNV-1a digest of the capture file's samples: tells a time file
// that belongs to other samples (a capture file replaced by a program that
// does not write the time file) from its own.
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
};

// Reads a time file's text. The capture's origin is what the file says
// (none becomes Loaded: the file fixed its time). Never reads past `text`.
CaptureTimeParse ParseCaptureTimeText(std::string_view text);

// Whether a parsed time file fits the samples just loaded (`loaded` bytes of
// the capture file, digest `digest`); the reason why not, if it does not.
std::optional<std::string> CaptureTimeMisfit(const CaptureTimeParse& parsed, size_t loaded,
                                             uint64_t digest);

}  // namespace korvalinx
