#include "files/CaptureTimeText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <system_error>

namespace korvalinx {
namespace {

constexpr std::string_view kFormat = "1";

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
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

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

const char* TriggerName(TriggerOutcome trigger) {
  switch (trigger) {
    case TriggerOutcome::EdgeSeen:
      return "edge seen";
    case TriggerOutcome::WaitedOut:
      return "waited out";
    case TriggerOutcome::Stopped:
      return "stopped by Escape";
    case TriggerOutcome::Unknown:
      break;
  }
  return "";
}

// A whole value as a number of the given type and base, nothing else.
template <typename T>
bool ReadWhole(std::string_view value, T& out, int base = 10) {
  if (value.empty()) return false;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), out, base);
  return r.ec == std::errc() && r.ptr == value.data() + value.size();
}

bool ReadReal(std::string_view value, double& out) {
  if (value.empty()) return false;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), out);
  return r.ec == std::errc() && r.ptr == value.data() + value.size() && std::isfinite(out);
}

double SamplePeriod(const TimeBase& timeBase) {
  return static_cast<double>(timeBase.samplePeriodUs());
}

CaptureTimeParse Refuse(std::string reason) {
  CaptureTimeParse p;
  p.reason = std::move(reason);
  return p;
}

std::string OnLine(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

}  // namespace

uint64_t SamplesDigest(const uint8_t* samples, size_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    h ^= samples[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string FormatCaptureTimeText(const CaptureInfo& capture, std::string_view captureName,
                                  uint64_t digest) {
  std::string t = "# Korvalinx: the time base of ";
  // A name with a line break cannot break the file: the comment ends there.
  for (char c : captureName) t += (c == '\n' || c == '\r') ? '?' : c;
  t += "\nformat = ";
  t += kFormat;
  t += "\norigin = ";
  t += OriginName(capture.origin);
  t += "\nsample-period-us = " + Number(SamplePeriod(capture.timeBase));
  t += "\nus-per-read = " + Number(capture.timeBase.microsPerRead);
  t += "\ndivisor = " + std::to_string(capture.timeBase.divisor);
  t += "\nsamples = " + std::to_string(capture.sampleCount);
  if (capture.channel >= 1 && capture.channel <= 8)
    t += "\nchannel = " + std::to_string(capture.channel);
  if (capture.origin == CaptureOrigin::Sampled || capture.delay != 0)
    t += "\npre-trigger-delay = " + std::to_string(capture.delay);
  if (capture.portBase != 0) {
    char hex[16];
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
  if (!capture.program.empty() && oneLine(capture.program)) t += "\nprogram = " + capture.program;
  if (!capture.capturedUtc.empty() && oneLine(capture.capturedUtc))
    t += "\ncaptured-utc = " + capture.capturedUtc;
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  t += "\nsamples-fnv1a64 = ";
  t += hex;
  t += '\n';
  return t;
}

CaptureTimeParse ParseCaptureTimeText(std::string_view text) {
  if (text.size() > kMaxTimeFileText) return Refuse("too long for a time file");
  CaptureTimeParse p;
  CaptureInfo& c = p.capture;
  c.origin = CaptureOrigin::Loaded;
  std::set<std::string, std::less<>> seen;
  bool haveFormat = false, havePeriod = false, haveRead = false, haveDivisor = false,
       haveSamples = false;
  double period = 0;
  int lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = Trim(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return Refuse(OnLine(lineNumber, "no \"name = value\""));
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (name.empty()) return Refuse(OnLine(lineNumber, "no name before \"=\""));
    if (!seen.emplace(name).second)
      return Refuse(OnLine(lineNumber, std::string(name) + " is given twice"));
    const auto bad = [&](std::string_view what) {
      return Refuse(OnLine(lineNumber, std::string(name) + " " + std::string(what)));
    };
    if (name == "format") {
      if (value != kFormat) return bad("is not 1 (a later program's file?)");
      haveFormat = true;
    } else if (name == "origin") {
      if (value == "sampled")
        c.origin = CaptureOrigin::Sampled;
      else if (value == "imported")
        c.origin = CaptureOrigin::Imported;
      else if (value == "loaded" || value == "none")
        c.origin = CaptureOrigin::Loaded;
      else
        return bad("is not sampled, imported, loaded or none");
    } else if (name == "sample-period-us") {
      if (!ReadReal(value, period) || period <= 0) return bad("is not a positive number");
      havePeriod = true;
    } else if (name == "us-per-read") {
      if (!ReadReal(value, c.timeBase.microsPerRead) || c.timeBase.microsPerRead <= 0)
        return bad("is not a positive number");
      haveRead = true;
    } else if (name == "divisor") {
      if (!ReadWhole(value, c.timeBase.divisor))
        return bad("is not a whole number from 0 to 4294967295");
      haveDivisor = true;
    } else if (name == "samples") {
      if (!ReadWhole(value, c.sampleCount) || c.sampleCount < 0 ||
          c.sampleCount > kCaptureBufferSize)
        return bad("is not a whole number from 0 to 1048576");
      haveSamples = true;
    } else if (name == "channel") {
      if (!ReadWhole(value, c.channel) || c.channel < 1 || c.channel > 8)
        return bad("is not a channel from 1 to 8");
    } else if (name == "pre-trigger-delay") {
      if (!ReadWhole(value, c.delay)) return bad("is not a whole number");
    } else if (name == "port-base") {
      uint32_t base = 0;
      if (!ReadWhole(value, base, 16) || base > 0xFFFF)
        return bad("is not a hexadecimal port address up to FFFF");
      c.portBase = static_cast<int32_t>(base);
    } else if (name == "trigger") {
      if (value == "edge seen")
        c.trigger = TriggerOutcome::EdgeSeen;
      else if (value == "waited out")
        c.trigger = TriggerOutcome::WaitedOut;
      else if (value == "stopped by Escape")
        c.trigger = TriggerOutcome::Stopped;
      else
        return bad("is not \"edge seen\", \"waited out\" or \"stopped by Escape\"");
    } else if (name == "program") {
      c.program = std::string(value);
    } else if (name == "captured-utc") {
      c.capturedUtc = std::string(value);
    } else if (name == "samples-fnv1a64") {
      uint64_t digest = 0;
      if (value.size() != 16 || !ReadWhole(value, digest, 16))
        return bad("is not 16 hexadecimal digits");
      p.digest = digest;
    }
    // Any other name is a later program's addition: skipped.
  }
  if (!haveFormat) return Refuse("no \"format = 1\" line: not a Korvalinx time file");
  if (!havePeriod) return Refuse("no sample-period-us");
  if (!haveRead) return Refuse("no us-per-read");
  if (!haveDivisor) return Refuse("no divisor");
  if (!haveSamples) return Refuse("no samples");
  // The period must be the one the read time and divisor give, or the
  // labels and an export would tell two different times.
  const double given = SamplePeriod(c.timeBase);
  if (std::fabs(given - period) > 1e-9 * period)
    return Refuse("sample-period-us " + Number(period) +
                  " is not us-per-read x (1 + divisor) = " + Number(given));
  p.ok = true;
  return p;
}

std::optional<std::string> CaptureTimeMisfit(const CaptureTimeParse& parsed, size_t loaded,
                                             uint64_t digest) {
  if (static_cast<size_t>(parsed.capture.sampleCount) > loaded)
    return "it tells of " + std::to_string(parsed.capture.sampleCount) +
           " samples, the capture file holds " + std::to_string(loaded);
  if (parsed.digest && *parsed.digest != digest)
    return std::string("it belongs to other samples (the capture file was replaced since)");
  return std::nullopt;
}

}  // namespace korvalinx
