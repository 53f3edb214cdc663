/*
 * Writes a capture as a sigrok session. SigrokSampleRate picks one whole rate, HeldRuns turns the
 * holes into counts of held samples at that rate, HeldSamples and Metadata build the members, and
 * Archive zips them in memory for WriteFileAtomically. SigrokHeldSamples and SigrokHeldSamplesNote
 * repeat the same rate and hole computation, so what they report matches the file written.
 */
#include "files/SigrokSessionFile.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/CaptureClock.h"
#include "core/FormatSampleTime.h"
#include "files/AtomicFileWrite.h"

namespace korvalinx {
namespace {

// Both name and bytes are borrowed, so the strings behind them must live until Archive has closed
// the archive.
struct Member {
  const char* name;
  std::string_view bytes;
};

// A metadata value on one line: a line break or another control character
// would end it or start a key of its own.
std::string Value(const std::string& name) {
  std::string value = name;
  for (char& c : value)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '_';
  return value;
}

// The name of the ninth channel of a session with held samples.
constexpr const char* kHeldChannel = "held";

std::string Metadata(uint64_t rate, const ChannelNames& names, bool held) {
  std::string text =
      "[device 1]\n"
      "capturefile=logic-1\n"
      "total probes=" +
      std::string(held ? "9" : "8") +
      "\n"
      "samplerate=" +
      std::to_string(rate) +
      " Hz\n"
      "total analog=0\n";
  for (int c = 0; c < kChannelCount; ++c)
    text += "probe" + std::to_string(c + 1) + "=" + Value(names[c]) + "\n";
  if (held) text += "probe9=" + std::string(kHeldChannel) + "\n";
  // unitsize is the number of bytes per sample; the ninth channel takes a second byte.
  text += held ? "unitsize=2\n" : "unitsize=1\n";
  return text;
}

// Where each hole's held samples end: the held samples before its first
// sample, counted from the holes so far at the session's rate.
struct HeldRun {
  int32_t firstSample;
  int64_t heldBefore;
};

std::vector<HeldRun> HeldRuns(int32_t count, uint64_t rate, std::span<const TimingGap> gaps) {
  std::vector<HeldRun> runs;
  long double holesSoFar = 0;
  for (const TimingGap& g : HolesWithin(gaps, count)) {
    // The holes are summed in microseconds and each total is converted once, so rounding does not
    // build up. For two 52.5 us holes at 1500150 Hz, the first total is 78.76, rounded to 79, and
    // the second is 157.52, rounded to 158, so the second hole also takes 79.
    holesSoFar += g.micros;
    // Far past any session that may be written, but inside 64 bits
    // whatever a time file claims.
    const long double held =
        std::min(holesSoFar * static_cast<long double>(rate) / 1e6L, 4.0L * kSigrokMostSamples);
    // The cap above keeps the llround result within heldBefore's 64 bits.
    runs.push_back({g.firstSample, std::llround(held)});
  }
  return runs;
}

// The samples of a session with held samples: two bytes each, the held
// copies of the sample before each hole marked in the second.
std::string HeldSamples(const uint8_t* samples, int32_t count, const std::vector<HeldRun>& runs) {
  std::string data;
  // This is called only when samples are held, so runs is not empty. The reserve covers every
  // sample and every held copy, at two bytes each.
  data.reserve(2 * (static_cast<size_t>(count) + static_cast<size_t>(runs.back().heldBefore)));
  int64_t held = 0;
  auto run = runs.begin();
  for (int32_t i = 0; i < count; ++i) {
    if (run != runs.end() && run->firstSample == i) {
      // held counts the copies written so far, so each hole adds only its run's heldBefore minus
      // those copies; a run whose total did not rise adds none.
      for (; held < run->heldBefore; ++held) {
        data += static_cast<char>(samples[i - 1]);
        data += '\x01';
      }
      ++run;
    }
    // An ordinary sample has a second byte of 0, so the "held" channel is low on it.
    data += static_cast<char>(samples[i]);
    data += '\0';
  }
  return data;
}

std::string TooManyHeld(int32_t count, double microsPerSample, std::span<const TimingGap> gaps,
                        int64_t held) {
  // The hole count and total time come from the same HolesWithin that HeldRuns uses, so the
  // message matches the count that was refused.
  const std::vector<TimingGap> holes = HolesWithin(gaps, count);
  long double time = 0;
  for (const TimingGap& g : holes) time += g.micros;
  return "a sigrok session has one sample rate, so it holds the last sample through each hole; "
         "this capture's " +
         std::to_string(holes.size()) + (holes.size() == 1 ? " hole" : " holes") + " (" +
         MicrosText(time) + " in all) would take " + std::to_string(held) +
         " held samples beside its " + std::to_string(count) + ", more than the " +
         std::to_string(kSigrokMostSamples) + " a session of this program holds (" +
         MicrosText(static_cast<long double>(microsPerSample) * kSigrokMostSamples) +
         " at its rate). A VCD file shows every hole, however long, in two lines";
}

struct SourceFree {
  // Frees the zip source held by a Source when the Source goes out of scope.
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// The archive of `members`, built in memory, so that the file itself is
// written in one go; or the library's reason for failing.
std::optional<std::string> Archive(const std::vector<Member>& members, std::string& reason) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty, writable buffer source: the archive is written into it rather than to a file.
  Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_t* archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
  if (!archive) {
    reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_error_fini(&error);
  // The buffer must outlive the archive's close, which writes into it.
  zip_source_keep(buffer.get());

  for (const Member& m : members) {
    // The last argument is 0, so the library does not free the member's bytes, which stay owned by
    // the caller.
    zip_source_t* data = zip_source_buffer(archive, m.bytes.data(), m.bytes.size(), 0);
    if (!data || zip_file_add(archive, m.name, data, ZIP_FL_ENC_UTF_8) < 0) {
      reason = zip_strerror(archive);
      // A source that zip_file_add refused is still ours to free; zip_discard then drops the
      // archive without writing it.
      zip_source_free(data);
      zip_discard(archive);
      return std::nullopt;
    }
  }
  // zip_close writes the whole archive into the buffer source; the bytes are there only after it
  // returns.
  if (zip_close(archive) != 0) {
    reason = zip_strerror(archive);
    zip_discard(archive);
    return std::nullopt;
  }

  std::string bytes;
  zip_source_t* source = buffer.get();
  if (zip_source_open(source) == 0) {
    zip_int64_t size = -1;
    // Seeking to the end and telling gives the archive's size. The source is then read back from
    // its start in one call, and anything short of the full size counts as a failure.
    if (zip_source_seek(source, 0, SEEK_END) == 0) size = zip_source_tell(source);
    if (size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<size_t>(size));
      const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
      zip_source_close(source);
      if (read == size) return bytes;
    } else {
      zip_source_close(source);
    }
  }
  // Every failure of the read-back ends here, with the buffer source's own error as the reason.
  reason = zip_error_strerror(zip_source_error(buffer.get()));
  return std::nullopt;
}

std::string RateProblem(double microsPerSample) {
  if (!(microsPerSample > 0) || !std::isfinite(microsPerSample))
    return "the capture has no time base";
  char text[240];
  // "%%" prints a percent sign. %.6g keeps the numbers short, as in "2.5 per second" for 400000
  // us.
  std::snprintf(text, sizeof text,
                "a sigrok session holds a whole number of samples per second, and this "
                "capture's %.6g per second (%.6g us per sample) is not within 0.1 %% of one. "
                "A VCD file keeps its times",
                1e6 / microsPerSample, microsPerSample);
  return text;
}

}  // namespace

uint64_t SigrokSampleRate(double microsPerSample) {
  if (!(microsPerSample > 0) || !std::isfinite(microsPerSample)) return 0;
  const double rate = 1e6 / microsPerSample;
  // This also refuses infinity, and any rate below 1e18 fits the cast to 64 bits below.
  if (!(rate < 1e18)) return 0;
  const double whole = std::round(rate);
  // 0.6666 us gives 1500150.015, rounded to 1500150, which is off by 0.015 against an allowed 1.5.
  // 400000 us gives 2.5, rounded to 3, which is off by 0.5 against 0.0025, so the result is 0.
  if (whole < 1 || std::fabs(whole - rate) > kSigrokRateTolerance * rate) return 0;
  return static_cast<uint64_t>(whole);
}

FileResult WriteSigrokSessionFile(const std::string& path, const uint8_t* samples, int32_t count,
                                  double microsPerSample, const ChannelNames& names) {
  // With no holes, the session is written with eight channels and one byte per sample.
  return WriteSigrokSessionFile(path, samples, count, microsPerSample, {}, names);
}

int64_t SigrokHeldSamples(int32_t count, double microsPerSample, std::span<const TimingGap> gaps) {
  const uint64_t rate = SigrokSampleRate(microsPerSample);
  if (rate == 0) return 0;
  const std::vector<HeldRun> runs = HeldRuns(count, rate, gaps);
  // The last run's heldBefore is the total number of held samples over all holes.
  return runs.empty() ? 0 : runs.back().heldBefore;
}

FileResult WriteSigrokSessionFile(const std::string& path, const uint8_t* samples, int32_t count,
                                  double microsPerSample, std::span<const TimingGap> gaps,
                                  const ChannelNames& names) {
  if (count < 1) return FileFailure("write", path, EINVAL, "the capture holds no samples");
  const uint64_t rate = SigrokSampleRate(microsPerSample);
  if (rate == 0) return FileFailure("write", path, EINVAL, RateProblem(microsPerSample));

  const std::vector<HeldRun> runs = HeldRuns(count, rate, gaps);
  const int64_t held = runs.empty() ? 0 : runs.back().heldBefore;
  // Compared against kSigrokMostSamples minus count, so the sum of held and count is never formed.
  if (held > kSigrokMostSamples - count)
    return FileFailure("write", path, EFBIG, TooManyHeld(count, microsPerSample, gaps, held));
  // Holes too short to hold one sample at this rate leave the session as
  // one without holes.
  const bool withHeld = held > 0;
  const std::string heldSamples = withHeld ? HeldSamples(samples, count, runs) : std::string();
  const std::string metadata = Metadata(rate, names, withHeld);
  // When nothing is held, the samples member views the caller's samples directly, with no copy.
  // heldSamples and metadata are locals of this call, so they outlive Archive.
  const std::vector<Member> members{
      {"version", "2"},
      {"metadata", metadata},
      {"logic-1-1", withHeld ? std::string_view(heldSamples)
                             : std::string_view(reinterpret_cast<const char*>(samples),
                                                static_cast<size_t>(count))},
  };
  std::string reason;
  const std::optional<std::string> archive = Archive(members, reason);
  // EIO reports a failure of the zip library, with the library's reason as the message.
  if (!archive) return FileFailure("write", path, EIO, reason);
  return WriteFileAtomically(path, *archive);
}

std::string SigrokHeldSamplesNote(int32_t count, double microsPerSample,
                                  std::span<const TimingGap> gaps) {
  const int64_t held = SigrokHeldSamples(count, microsPerSample, gaps);
  // The note is also empty when the time base has no whole rate, since SigrokHeldSamples then
  // gives 0.
  if (held == 0) return {};
  const std::vector<TimingGap> holes = HolesWithin(gaps, count);
  long double time = 0;
  for (const TimingGap& g : holes) time += g.micros;
  return "The capture has " + std::to_string(holes.size()) +
         (holes.size() == 1 ? " hole" : " holes") + " (" + MicrosText(time) +
         " in all) in which no sample was read. A sigrok session has one sample rate and cannot "
         "show that, so the last level before each hole is held through it: " +
         std::to_string(held) + (held == 1 ? " held sample" : " held samples") +
         ", marked high on channel 9, \"" + kHeldChannel +
         "\". Every sample keeps its measured time. A VCD file shows each hole as x on every "
         "channel.";
}

}  // namespace korvalinx
