#pragma once
// sigrok session files (*.sr): the form in which sigrok-cli and PulseView open
// a capture together with its time. A zip archive of three members:
//   version    "2"
//   metadata   [device 1] with capturefile=logic-1, total probes=8,
//              samplerate=<N> Hz, total analog=0, probe1..probe8 = the
//              channel names, unitsize=1
//   logic-1-1  the samples, one byte each, bit n being probe n+1
//
// sigrok states a rate as a whole number of samples per second. The rate
// written is 1,000,000 / microseconds per sample rounded to the nearest whole
// number (0.6666 us: 1,500,150.015 Hz, written 1500150 Hz). A rate that this
// rounding moves by more than one part in a thousand (below 500 Hz, unless
// nearly whole) or that is below 1 Hz is not written at all: every time that
// sigrok would show for the capture would be off by more than that. A VCD
// file (VcdFile.h) keeps such slow time bases.

#include <cstdint>
#include <string>

#include "files/ChannelNames.h"
#include "files/FileResult.h"

namespace korvalinx {

// The rounding that a session file may take, relative to the true rate.
inline constexpr double kSigrokRateTolerance = 1e-3;

// The whole samples per second that a session states for `microsPerSample`,
// or 0 when no whole rate is within kSigrokRateTolerance of it (or there is
// no time base: zero, negative, not a number).
uint64_t SigrokSampleRate(double microsPerSample);

// Writes `count` samples from `samples` as a session file. Fails, writing
// nothing, for a count below 1 and for a time base that SigrokSampleRate
// cannot state; the message then says why. The file is written whole or not
// at all, as WriteFileAtomically does.
FileResult WriteSigrokSessionFile(const std::string& path, const uint8_t* samples, int32_t count,
                                  double microsPerSample, const ChannelNames& names);

}  // namespace korvalinx
