/*
 * Writes and reads the text of a capture's time file. FormatCaptureTimeText emits one "name =
 * value" line per field and the samples' checksum, then an end line holding the checksum of every
 * byte before it. ParseCaptureTimeText checks that end line first and reads only the text it
 * covers. It refuses the file when a time-bearing field is missing, malformed, duplicated or
 * inconsistent, and only lists the descriptive fields it cannot read. CaptureTimeMisfit then
 * compares a parsed file with the samples actually loaded, and SamplesDigest serves both
 * checksums.
 */
#include "files/CaptureTimeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <system_error>

namespace korvalinx {
namespace {

// Format 1: the time base and how the capture was taken. Format 2 adds the
// measured time (duration, holes, real-time priority) and the end line.
constexpr int kFormat = 2;

// Strips blanks and tabs at both ends and a carriage return at the end, so a file with CRLF line
// ends reads the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string Number(double value) {
  // The shortest text that reads back as the same double: a saved capture
  // loads with exactly the times it showed.
  char text[64];
  // 64 characters hold the shortest form of any double, so to_chars does not run out of room here.
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// Always 16 lowercase, zero-padded digits: 0xAB becomes 00000000000000ab, the fixed width the
// parser demands.
std::string Hex16(uint64_t value) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
  return hex;
}

// The end line's checksum uses the same hash over the bytes of the text.
uint64_t TextDigest(std::string_view text) {
  return SamplesDigest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// None is written as "none", which the parser reads back as Loaded.
const char* OriginName(CaptureOrigin origin) {
  switch (origin) {
    case CaptureOrigin::Sampled:
      return "sampled";
    case CaptureOrigin::Imported:
      return "imported";
    case CaptureOrigin::Loaded:
      return "loaded";
    case CaptureOrigin::None:
      break;
  }
  return "none";
}

// Unknown gives an empty name, but the formatter writes no trigger line for it.
const char* TriggerName(TriggerOutcome trigger) {
  switch (trigger) {
    case TriggerOutcome::EdgeSeen:
      return "edge seen";
    case TriggerOutcome::WaitedOut:
      return "waited out";
    case TriggerOutcome::Stopped:
      return "stopped by Escape";
    case TriggerOutcome::Closed:
      return "stopped by closing";
    case TriggerOutcome::Unknown:
      break;
  }
  return "";
}

// A whole value as a number of the given type and base, nothing else.
template <typename T>
bool ReadWhole(std::string_view value, T& out, int base = 10) {
  // from_chars takes no leading blank, plus sign or "0x" prefix, and fails on a value outside T's
  // range, so "+5", "0x1F" or divisor = 4294967296 are refused.
  if (value.empty()) return false;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), out, base);
  return r.ec == std::errc() && r.ptr == value.data() + value.size();
}

bool ReadReal(std::string_view value, double& out) {
  if (value.empty()) return false;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), out);
  // Also refuses "inf" and "nan", which from_chars accepts, and a value too large for a double,
  // which from_chars reports as an error.
  return r.ec == std::errc() && r.ptr == value.data() + value.size() && std::isfinite(out);
}

// "<first sample> <microseconds>", blanks or tabs between.
bool ReadGap(std::string_view value, TimingGap& gap) {
  // Splits at the first blank or tab: the part before must be a whole number, and the trimmed rest
  // a finite number of microseconds above 0, so "512  3.5" gives sample 512 and 3.5.
  const size_t blank = value.find_first_of(" \t");
  if (blank == std::string_view::npos) return false;
  return ReadWhole(value.substr(0, blank), gap.firstSample) &&
         ReadReal(Trim(value.substr(blank)), gap.micros) && gap.micros > 0;
}

// Narrows the extended-precision period to the double precision the file stores and compares.
double SamplePeriod(const TimeBase& timeBase) {
  return static_cast<double>(timeBase.samplePeriodUs());
}

// Two sums of the same doubles agree to a few units in their last place
// whatever order they were added in.
bool AgreeWithinRounding(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  // The tolerance is 1e-9 of the larger magnitude, but never less than 1e-12, so sums near 0 still
  // compare: 0 and 5e-13 agree, 0 and 1e-11 do not.
  return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1e-3});
}

// A result that carries only a reason; ok is never set on it.
CaptureTimeParse Refuse(std::string reason) {
  CaptureTimeParse p;
  p.reason = std::move(reason);
  return p;
}

std::string OnLine(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// The last line of `text` (a final line break ends it) and where it starts.
std::pair<size_t, std::string_view> LastLine(std::string_view text) {
  // "a\nend = x\n" gives start 2 and "end = x"; a text without a line break is its own last line,
  // starting at 0.
  std::string_view body = text;
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  const size_t lineBreak = body.rfind('\n');
  const size_t start = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
  return {start, body.substr(start)};
}

}  // namespace

uint64_t SamplesDigest(const uint8_t* samples, size_t size) {
  // The 64-bit FNV-1a hash that the samples-fnv1a64 line names: each byte is XORed into the state,
  // which is then multiplied; an empty range returns the starting value.
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    h ^= samples[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string FormatCaptureTimeText(const CaptureInfo& capture, std::string_view captureName,
                                  uint64_t digest) {
  // Each line is added with its line break in front of it, so only the break added before the end
  // line ends a line.
  std::string t = "# Korvalinx: the time base of ";
  // A name with a line break cannot break the file: the comment ends there.
  for (char c : captureName) t += (c == '\n' || c == '\r') ? '?' : c;
  t += "\nformat = " + std::to_string(kFormat);
  t += "\norigin = ";
  t += OriginName(capture.origin);
  // The parser recomputes this from us-per-read and divisor and refuses a file whose figure does
  // not match.
  t += "\nsample-period-us = " + Number(SamplePeriod(capture.timeBase));
  t += "\nus-per-read = " + Number(capture.timeBase.microsPerRead);
  t += "\ndivisor = " + std::to_string(capture.timeBase.divisor);
  t += "\nsamples = " + std::to_string(capture.sampleCount);
  // Channel, delay, port base, trigger, program and time are written only when known, and the
  // parser treats each as optional.
  if (capture.channel >= 1 && capture.channel <= 8)
    t += "\nchannel = " + std::to_string(capture.channel);
  // A sampled capture always writes its delay, even 0; any other origin writes it only when it is
  // not 0.
  if (capture.origin == CaptureOrigin::Sampled || capture.delay != 0)
    t += "\npre-trigger-delay = " + std::to_string(capture.delay);
  if (capture.portBase != 0) {
    char hex[16];
    // Masked to 16 bits and written in uppercase hex without a prefix, matching the parser's
    // base-16 read limited to FFFF.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(capture.portBase) & 0xFFFFu);
    t += "\nport-base = ";
    t += hex;
  }
  if (capture.trigger != TriggerOutcome::Unknown) {
    t += "\ntrigger = ";
    t += TriggerName(capture.trigger);
  }
  const auto oneLine = [](const std::string& s) {
    return s.find_first_of("\r\n") == std::string::npos;
  };
  // A program or time with a line break would spill into a line of its own, so it is left out
  // instead.
  if (!capture.program.empty() && oneLine(capture.program)) t += "\nprogram = " + capture.program;
  if (!capture.capturedUtc.empty() && oneLine(capture.capturedUtc))
    t += "\ncaptured-utc = " + capture.capturedUtc;
  // The measured time, written whole for every capture so that a script
  // finds the same lines in each file (0 where nothing was measured).
  const CaptureTiming& timing = capture.timing;
  t += "\nmeasured-duration-us = " + Number(timing.measuredDurationUs);
  t += "\nmeasured-period-us = " + Number(timing.measuredPeriodUs);
  t += "\ngaps = " + std::to_string(timing.gapCount());
  t += "\ngap-time-us = " + Number(timing.gapTimeUs());
  t += "\nlongest-gap-us = " + Number(timing.longestGapUs());
  t += timing.realtime ? "\nrealtime = yes" : "\nrealtime = no";
  for (const TimingGap& gap : timing.gaps)
    t += "\ngap = " + std::to_string(gap.firstSample) + " " + Number(gap.micros);
  // The checksum of the samples passed in; on load, CaptureTimeMisfit compares it with the samples
  // that were read.
  t += "\nsamples-fnv1a64 = " + Hex16(digest);
  t += '\n';
  // The digest covers every byte above, including the line break just added; the parser cuts the
  // end line off at that same point before it hashes.
  t += "end = " + Hex16(TextDigest(t)) + "\n";
  return t;
}

CaptureTimeParse ParseCaptureTimeText(std::string_view text) {
  // Checked first, so the over-long text that ReadTimeText can return is refused here.
  if (text.size() > kMaxTimeFileText) return Refuse("too long for a time file");
  CaptureTimeParse p;
  CaptureInfo& c = p.capture;
  c.origin = CaptureOrigin::Loaded;

  // The end line first: the text it vouches for is all that is read.
  std::string_view body = text;
  bool haveEnd = false;
  // Only a last line that starts with "end" can be the end line; a text without one is read whole,
  // which only format 1 allows.
  if (const auto [start, line] = LastLine(text); Trim(line).starts_with("end")) {
    const std::string_view entry = Trim(line);
    const size_t eq = entry.find('=');
    // A line such as "endless = 1" starts with "end" but is no end line, and is read as an
    // ordinary field.
    if (eq != std::string_view::npos && Trim(entry.substr(0, eq)) == "end") {
      const std::string_view value = Trim(entry.substr(eq + 1));
      uint64_t end = 0;
      if (value.size() != 16 || !ReadWhole(value, end, 16))
        return Refuse(
            "the end line is not \"end = \" and 16 hexadecimal digits: the file was cut short "
            "or changed after it was written");
      // The verified body runs up to and including the line break before the end line; the end
      // line itself is never parsed as a field.
      body = text.substr(0, start);
      if (end != TextDigest(body))
        return Refuse(
            "the text does not match its end line: the file was changed or damaged after "
            "it was written");
      haveEnd = true;
    }
  }

  // Each name may appear once, except gap, which repeats once per hole.
  std::set<std::string, std::less<>> seen;
  bool havePeriod = false, haveRead = false, haveDivisor = false, haveSamples = false;
  bool haveGapCount = false, haveGapTime = false, haveLongestGap = false;
  int32_t gapCount = 0;
  double gapTime = 0, longestGap = 0;
  std::vector<int> gapLines;
  double period = 0;
  int lineNumber = 0;
  size_t at = 0;
  // Line numbers count every line of the body, blank and comment lines included, so a reason
  // points at the right line of the file.
  while (at < body.size()) {
    // A last line without a break ends at the body's end, and `at` then moves past the end, which
    // stops the loop.
    const size_t end = std::min(body.find('\n', at), body.size());
    const std::string_view line = Trim(body.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    // Blank lines and lines that begin with "#", such as the title line, are skipped.
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return Refuse(OnLine(lineNumber, "no \"name = value\""));
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (name.empty()) return Refuse(OnLine(lineNumber, "no name before \"=\""));
    if (name != "gap" && !seen.emplace(name).second)
      return Refuse(OnLine(lineNumber, std::string(name) + " is given twice"));
    const auto bad = [&](std::string_view what) {
      return Refuse(OnLine(lineNumber, std::string(name) + " " + std::string(what)));
    };
    // A field that only tells how the capture was taken: left out and told,
    // never a reason to lose the time.
    const auto leaveOut = [&](std::string_view what) {
      std::string shown(value.substr(0, 40));
      if (value.size() > shown.size()) shown += "...";
      p.leftOut.push_back(
          OnLine(lineNumber, std::string(name) + " = " + shown + " " + std::string(what)));
    };
    // format may come after other lines: its range and the end line it needs are checked here, its
    // absence after the loop.
    if (name == "format") {
      if (!ReadWhole(value, p.format) || p.format < 1 || p.format > kFormat)
        return bad("is not 1 or 2 (a later program's file?)");
      // Everything format 2 holds is vouched for by its end line; without
      // one the file was cut short.
      if (p.format == 2 && !haveEnd)
        return Refuse("no end line: the file was cut short (a format 2 time file ends with one)");
    } else if (name == "sample-period-us") {
      if (!ReadReal(value, period) || period <= 0) return bad("is not a positive number");
      havePeriod = true;
    } else if (name == "us-per-read") {
      if (!ReadReal(value, c.timeBase.microsPerRead) || c.timeBase.microsPerRead <= 0)
        return bad("is not a positive number");
      haveRead = true;
    } else if (name == "divisor") {
      // Read as an unsigned 32-bit value, so "-1" is refused while 4294967295 is accepted.
      if (!ReadWhole(value, c.timeBase.divisor))
        return bad("is not a whole number from 0 to 4294967295");
      haveDivisor = true;
    } else if (name == "samples") {
      // Any count from 0 to the whole buffer; whether the capture file holds that many is left to
      // CaptureTimeMisfit.
      if (!ReadWhole(value, c.sampleCount) || c.sampleCount < 0 ||
          c.sampleCount > kCaptureBufferSize)
        return bad("is not a whole number from 0 to 1048576");
      haveSamples = true;
    } else if (name == "samples-fnv1a64") {
      uint64_t digest = 0;
      if (value.size() != 16 || !ReadWhole(value, digest, 16))
        return bad("is not 16 hexadecimal digits");
      p.digest = digest;
    } else if (name == "gaps") {
      // Only the stated count; the gap lines are counted after the loop and must agree with it.
      if (!ReadWhole(value, gapCount) || gapCount < 0) return bad("is not a whole number");
      haveGapCount = true;
    } else if (name == "gap-time-us") {
      if (!ReadReal(value, gapTime) || gapTime < 0) return bad("is not a number of 0 or more");
      haveGapTime = true;
    } else if (name == "longest-gap-us") {
      if (!ReadReal(value, longestGap) || longestGap < 0)
        return bad("is not a number of 0 or more");
      haveLongestGap = true;
    } else if (name == "gap") {
      // Gaps are kept in file order; their order and range are checked after the loop, once
      // samples is known.
      TimingGap gap;
      if (!ReadGap(value, gap))
        return bad("is not \"<first sample after the hole> <microseconds above 0>\"");
      c.timing.gaps.push_back(gap);
      gapLines.push_back(lineNumber);
    } else if (name == "end") {
      // An end line that reaches this loop lies before the last line.
      return Refuse(OnLine(lineNumber, "end is not the last line"));
    } else if (name == "origin") {
      // An origin it does not know is only listed, and the origin stays Loaded.
      if (value == "sampled")
        c.origin = CaptureOrigin::Sampled;
      else if (value == "imported")
        c.origin = CaptureOrigin::Imported;
      else if (value == "loaded" || value == "none")
        c.origin = CaptureOrigin::Loaded;
      else
        leaveOut("is not sampled, imported, loaded or none");
    } else if (name == "channel") {
      // from_chars may already have stored part of the text ("3x" leaves 3), so a refused value is
      // reset to 0.
      if (!ReadWhole(value, c.channel) || c.channel < 1 || c.channel > 8) {
        c.channel = 0;
        leaveOut("is not a channel from 1 to 8");
      }
    } else if (name == "pre-trigger-delay") {
      if (!ReadWhole(value, c.delay)) {
        c.delay = 0;
        leaveOut("is not a whole number");
      }
    } else if (name == "port-base") {
      // Read into a wider unsigned value first, so a value above FFFF is refused, not wrapped.
      uint32_t base = 0;
      if (!ReadWhole(value, base, 16) || base > 0xFFFF)
        leaveOut("is not a hexadecimal port address up to FFFF");
      else
        c.portBase = static_cast<int32_t>(base);
    } else if (name == "trigger") {
      if (value == "edge seen")
        c.trigger = TriggerOutcome::EdgeSeen;
      else if (value == "waited out")
        c.trigger = TriggerOutcome::WaitedOut;
      else if (value == "stopped by Escape")
        c.trigger = TriggerOutcome::Stopped;
      else if (value == "stopped by closing")
        c.trigger = TriggerOutcome::Closed;
      else
        leaveOut(
            "is not \"edge seen\", \"waited out\", \"stopped by Escape\" or \"stopped by "
            "closing\"");
    } else if (name == "program") {
      // Taken as written, without any check.
      c.program = std::string(value);
    } else if (name == "captured-utc") {
      c.capturedUtc = std::string(value);
    } else if (name == "measured-duration-us") {
      if (!ReadReal(value, c.timing.measuredDurationUs) || c.timing.measuredDurationUs < 0) {
        c.timing.measuredDurationUs = 0;
        leaveOut("is not a number of 0 or more");
      }
    } else if (name == "measured-period-us") {
      if (!ReadReal(value, c.timing.measuredPeriodUs) || c.timing.measuredPeriodUs < 0) {
        c.timing.measuredPeriodUs = 0;
        leaveOut("is not a number of 0 or more");
      }
    } else if (name == "realtime") {
      if (value == "yes" || value == "no")
        c.timing.realtime = value == "yes";
      else
        leaveOut("is not yes or no");
    }
    // Any other name is a later program's addition: skipped.
  }
  // A file of only comment lines, or one that lacks this line for any other reason, stops here.
  if (p.format == 0) return Refuse("no \"format\" line: not a Korvalinx time file");
  // Every format 1 file this program wrote ended with its samples' checksum.
  if (p.format == 1 && !p.digest)
    return Refuse(
        "no samples-fnv1a64 line: the file was cut short (a format 1 time file ends with one)");
  if (!havePeriod) return Refuse("no sample-period-us");
  if (!haveRead) return Refuse("no us-per-read");
  if (!haveDivisor) return Refuse("no divisor");
  if (!haveSamples) return Refuse("no samples");
  // After the loop every ok parse, of either format, has a checksum.
  if (p.format == 2 && !p.digest) return Refuse("no samples-fnv1a64");
  // The period must be the one the read time and divisor give, or the
  // labels and an export would tell two different times.
  const double given = SamplePeriod(c.timeBase);
  if (std::fabs(given - period) > 1e-9 * period)
    return Refuse("sample-period-us " + Number(period) +
                  " is not us-per-read x (1 + divisor) = " + Number(given));

  // The holes move every sample after them: the lines must agree with each
  // other and with the capture, or the file is not what was written.
  const CaptureTiming& timing = c.timing;
  // Format 1 files may leave these lines out; the stated count then stays 0 and is still compared
  // below.
  if (p.format == 2 && !(haveGapCount && haveGapTime && haveLongestGap))
    return Refuse("no gaps, gap-time-us or longest-gap-us");
  if (timing.gapCount() != gapCount)
    return Refuse("gaps = " + std::to_string(gapCount) + ", but there are " +
                  std::to_string(timing.gapCount()) + " gap lines");
  for (size_t i = 0; i < timing.gaps.size(); ++i) {
    const int32_t first = timing.gaps[i].firstSample;
    // Each hole lies between sample 1 and the last sample: 1000 samples allow 1 to 999.
    if (first < 1 || first >= c.sampleCount)
      return Refuse(OnLine(gapLines[i], "the gap's first sample " + std::to_string(first) +
                                            " is not from 1 to samples - 1 (" +
                                            std::to_string(c.sampleCount - 1) + ")"));
    // Strictly rising, so two lines for the same sample, or lines out of order, are refused.
    if (i > 0 && first <= timing.gaps[i - 1].firstSample)
      return Refuse(OnLine(gapLines[i], "the gap's first sample " + std::to_string(first) +
                                            " is not after the gap before it"));
  }
  if (!AgreeWithinRounding(gapTime, timing.gapTimeUs()))
    return Refuse("gap-time-us = " + Number(gapTime) + ", but the gap lines add up to " +
                  Number(timing.gapTimeUs()));
  if (!AgreeWithinRounding(longestGap, timing.longestGapUs()))
    return Refuse("longest-gap-us = " + Number(longestGap) + ", but the longest gap line is " +
                  Number(timing.longestGapUs()));
  // Only here, with every check passed, is the result marked ok.
  p.ok = true;
  return p;
}

std::optional<std::string> CaptureTimeMisfit(const CaptureTimeParse& parsed, size_t loaded,
                                             uint64_t digest) {
  // In an ok parse sampleCount is 0 or more, so the cast cannot wrap. A file may tell of fewer
  // samples than were loaded, but not more, and for an ok parse the checksum comparison below
  // always runs.
  if (static_cast<size_t>(parsed.capture.sampleCount) > loaded)
    return "it tells of " + std::to_string(parsed.capture.sampleCount) +
           " samples, the capture file holds " + std::to_string(loaded);
  // Which of the two files changed is not known: only that they were not
  // saved together.
  if (parsed.digest && *parsed.digest != digest)
    return std::string(
        "its checksum (samples-fnv1a64) does not match the samples in the capture file: they "
        "are not the samples it was saved with");
  return std::nullopt;
}

}  // namespace korvalinx
