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
//
// One rate also means no room for a hole (time in which the capture loop lost
// the processor and read nothing). So that every sample after a hole keeps
// its measured time, the session holds the last sample before each hole
// through it: as many copies as the hole's time takes at the stated rate.
// A ninth channel, "held", is high on those copies, and the samples become
// two bytes (unitsize=2, the eight channels in the first byte, "held" in bit
// 0 of the second). A capture without holes is written exactly as before.
// A long hole costs many held samples (a 5 s hole at 0.6666 us: 7.5 million),
// so a session holds at most kSigrokMostSamples; a VCD file shows any hole in
// two lines.

#include <cstdint>
#include <span>
#include <string>

#include "core/Capture.h"
#include "files/ChannelNames.h"
#include "files/FileResult.h"

namespace korvalinx {

// The rounding that a session file may take, relative to the true rate.
inline constexpr double kSigrokRateTolerance = 1e-3;

// The whole samples per second that a session states for `microsPerSample`,
// or 0 when no whole rate is within kSigrokRateTolerance of it (or there is
// no time base: zero, negative, not a number).
uint64_t SigrokSampleRate(double microsPerSample);

// The most samples a session of a capture with holes holds, held ones
// included: 16 capture buffers, 32 MiB before compression, about 11 s of
// holes at 0.6666 us a sample.
inline constexpr int64_t kSigrokMostSamples = 16 * int64_t{kCaptureBufferSize};

// The held samples that a session of the first `count` samples with `gaps`
// carries (the holes between them, as HolesWithin takes them): each hole's
// time at the rate SigrokSampleRate states, rounded once over the holes so
// far. 0 without holes or without a rate.
int64_t SigrokHeldSamples(int32_t count, double microsPerSample, std::span<const TimingGap> gaps);

// Writes `count` samples from `samples` as a session file. Fails, writing
// nothing, for a count below 1, for a time base that SigrokSampleRate
// cannot state, and for holes that would take the session past
// kSigrokMostSamples; the message then says why. The file is written whole
// or not at all, as WriteFileAtomically does.
FileResult WriteSigrokSessionFile(const std::string& path, const uint8_t* samples, int32_t count,
                                  double microsPerSample, const ChannelNames& names);
FileResult WriteSigrokSessionFile(const std::string& path, const uint8_t* samples, int32_t count,
                                  double microsPerSample, std::span<const TimingGap> gaps,
                                  const ChannelNames& names);

// What a session written with these holes cannot show, for the message after
// it was written; empty when it holds no held samples.
std::string SigrokHeldSamplesNote(int32_t count, double microsPerSample,
                                  std::span<const TimingGap> gaps);

}  // namespace korvalinx
