#include "files/VcdFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/CaptureClock.h"
#include "files/AtomicFileWrite.h"

namespace korvalinx {
namespace {

constexpr int kFinestExponent = -15;           // 1 fs
constexpr int kCoarsestExponent = 2;           // 100 s
constexpr double kUnitsPerSampleAtLeast = 50;  // a unit of at most 1/50 period
constexpr double kExactWithin = 1e-9;          // relative: a period of whole units

// The period in units of 10^exponent s; powers of ten up to 10^21 are exact
// doubles, so this rounds once.
double UnitsPer(double microseconds, int exponent) {
  const int shift = -6 - exponent;  // microseconds -> units: times 10^shift
  return shift >= 0 ? microseconds * std::pow(10.0, shift) : microseconds / std::pow(10.0, -shift);
}

std::string UnitText(int exponent) {
  static const char* const kUnits[] = {"fs", "ps", "ns", "us", "ms", "s"};
  const int group = (exponent - kFinestExponent) / 3;
  const int power = (exponent - kFinestExponent) % 3;
  static const char* const kMantissas[] = {"1", "10", "100"};
  return std::string(kMantissas[power]) + " " + kUnits[group];
}

// A wire's identifier: one printable character each, letters so that no
// reader takes it for the start of a time or a keyword.
char Identifier(int channel) {
  return static_cast<char>('a' + channel);
}

// A name as one word of the header: white space and control characters
// would end it early.
std::string Word(const std::string& name) {
  std::string word = name.empty() ? std::string("_") : name;
  for (char& c : word)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') c = '_';
  return word;
}

void AppendTime(std::string& out, int64_t time) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, time).ptr;
  out += '#';
  out.append(digits, end);
  out += '\n';
}

void AppendLevel(std::string& out, uint8_t sample, int channel) {
  out += ((sample >> channel) & 1) ? '1' : '0';
  out += Identifier(channel);
  out += '\n';
}

// Every channel unknown: no sample was read.
void AppendUnknown(std::string& out) {
  for (int c = 0; c < kChannelCount; ++c) {
    out += 'x';
    out += Identifier(c);
    out += '\n';
  }
}

}  // namespace

int64_t VcdTimescale::timeOf(int64_t index) const {
  if (exactUnitsPerSample > 0) return index * exactUnitsPerSample;
  return std::llround(static_cast<double>(index) * unitsPerSample);
}

VcdTimescale ChooseVcdTimescale(double microsPerSample) {
  VcdTimescale t;
  t.exponent = kFinestExponent;
  for (int exponent = kCoarsestExponent; exponent >= kFinestExponent; --exponent) {
    const double units = UnitsPer(microsPerSample, exponent);
    const double whole = std::round(units);
    const bool exact = whole >= 1 && std::fabs(units - whole) <= kExactWithin * units;
    if (exact || units >= kUnitsPerSampleAtLeast * (1 - 1e-12)) {
      t.exponent = exponent;
      break;
    }
  }
  t.text = UnitText(t.exponent);
  t.unitsPerSample = UnitsPer(microsPerSample, t.exponent);
  const double whole = std::round(t.unitsPerSample);
  t.exactUnitsPerSample =
      whole >= 1 && std::fabs(t.unitsPerSample - whole) <= kExactWithin * t.unitsPerSample
          ? static_cast<int64_t>(whole)
          : 0;
  return t;
}

std::string VcdText(const uint8_t* samples, int32_t count, double microsPerSample,
                    const ChannelNames& names, std::string* reason) {
  return VcdText(samples, count, microsPerSample, {}, names, reason);
}

std::string VcdText(const uint8_t* samples, int32_t count, double microsPerSample,
                    std::span<const TimingGap> gaps, const ChannelNames& names,
                    std::string* reason) {
  std::string why;
  if (count < 1) {
    why = "the capture holds no samples";
  } else if (!(microsPerSample > 0) || !std::isfinite(microsPerSample)) {
    why = "the capture has no time base";
  }
  const VcdTimescale scale = why.empty() ? ChooseVcdTimescale(microsPerSample) : VcdTimescale{};
  const std::vector<TimingGap> holes =
      why.empty() ? HolesWithin(gaps, count) : std::vector<TimingGap>{};
  long double holeMicros = 0;
  for (const TimingGap& g : holes) holeMicros += g.micros;
  const double holeUnits = UnitsPer(static_cast<double>(holeMicros), scale.exponent);
  // The end time must be a whole number that any reader holds in 64 bits.
  if (why.empty() && scale.unitsPerSample * count >= 9e18) {
    why = "its sample period is too long for the times of a VCD file";
  } else if (why.empty() && !(scale.unitsPerSample * count + holeUnits < 9e18)) {
    why = "its holes are too long for the times of a VCD file";
  } else if (why.empty() && scale.unitsPerSample < 1) {
    why = "its sample period is shorter than the finest unit of a VCD file";
  }
  if (!why.empty()) {
    if (reason) *reason = why;
    return {};
  }

  std::string out;
  char line[160];
  std::snprintf(line, sizeof line,
                "$comment Korvalinx capture: %d samples, %.10g us per sample $end\n", count,
                microsPerSample);
  out += line;
  if (!holes.empty()) {
    std::snprintf(line, sizeof line,
                  "$comment %zu %s, %.10g us in all: every channel is x through each $end\n",
                  holes.size(), holes.size() == 1 ? "hole" : "holes",
                  static_cast<double>(holeMicros));
    out += line;
  }
  out += "$timescale " + scale.text + " $end\n";
  out += "$scope module korvalinx $end\n";
  for (int c = 0; c < kChannelCount; ++c) {
    out += "$var wire 1 ";
    out += Identifier(c);
    out += ' ' + Word(names[c]) + " $end\n";
  }
  out += "$upscope $end\n$enddefinitions $end\n";

  out += "#0\n$dumpvars\n";
  for (int c = 0; c < kChannelCount; ++c) AppendLevel(out, samples[0], c);
  out += "$end\n";
  // The holes before the present sample, in units: rounded from their sum,
  // so that rounding never adds up.
  int64_t shift = 0;
  long double holesSoFar = 0;
  auto next = holes.begin();
  for (int32_t i = 1; i < count; ++i) {
    if (next != holes.end() && next->firstSample == i) {
      // The sample before the hole ends one period after it began.
      AppendTime(out, scale.timeOf(i) + shift);
      AppendUnknown(out);
      holesSoFar += next->micros;
      shift = std::llround(UnitsPer(static_cast<double>(holesSoFar), scale.exponent));
      ++next;
      AppendTime(out, scale.timeOf(i) + shift);
      for (int c = 0; c < kChannelCount; ++c) AppendLevel(out, samples[i], c);
      continue;
    }
    const uint8_t changed = samples[i] ^ samples[i - 1];
    if (changed == 0) continue;
    AppendTime(out, scale.timeOf(i) + shift);
    for (int c = 0; c < kChannelCount; ++c)
      if ((changed >> c) & 1) AppendLevel(out, samples[i], c);
  }
  // The last sample lasts one period: the dump ends when it does.
  AppendTime(out, scale.timeOf(count) + shift);
  return out;
}

FileResult WriteVcdFile(const std::string& path, const uint8_t* samples, int32_t count,
                        double microsPerSample, const ChannelNames& names) {
  return WriteVcdFile(path, samples, count, microsPerSample, {}, names);
}

FileResult WriteVcdFile(const std::string& path, const uint8_t* samples, int32_t count,
                        double microsPerSample, std::span<const TimingGap> gaps,
                        const ChannelNames& names) {
  std::string reason;
  const std::string text = VcdText(samples, count, microsPerSample, gaps, names, &reason);
  if (text.empty()) return FileFailure("write", path, EINVAL, reason);
  return WriteFileAtomically(path, text);
}

}  // namespace korvalinx
