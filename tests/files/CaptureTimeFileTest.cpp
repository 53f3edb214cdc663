/*
 * Tests the time file kept beside a capture file. FormatCaptureTimeText writes a CaptureInfo as
 * "name = value" lines, then an end line that holds the FNV-1a 64 digest of all the text before
 * it. ParseCaptureTimeText reads the text back, refuses cut, changed or inconsistent text with a
 * line and a reason, and leaves out informational fields it cannot read. CaptureTimeMisfit checks
 * the parsed file against the samples' count and digest. The fixture tests follow the path through
 * files: SaveCaptureTimeFile, LoadCaptureTimeFile with its Used, Absent and Refused outcomes, and
 * KeepUnusableTimeFile, which moves aside a file Load would refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/AnalyzerState.h"
#include "files/CaptureFile.h"
#include "files/CaptureTimeFile.h"
#include "files/CaptureTimeText.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

// Every informational field is set away from what a parse leaves when the field is missing:
// channel 0, delay 0, port 0 and trigger Unknown. A round trip that drops any of them therefore
// fails.
CaptureInfo Sampled(double microsPerRead, uint32_t divisor) {
  CaptureInfo c;
  c.origin = CaptureOrigin::Sampled;
  c.timeBase = {microsPerRead, divisor};
  c.sampleCount = 1000;
  c.channel = 3;
  c.delay = 250;
  c.portBase = 0x278;
  c.trigger = TriggerOutcome::WaitedOut;
  c.capturedUtc = "2026-12-12T14:50:01.123Z";
  c.program = "korvalinx-demo 0.0.0.9";
  return c;
}

// A capture whose loop lost time twice.
CaptureInfo WithHoles() {
  // 0.1 + 0.2 is not exactly 0.3. Only its full text "0.30000000000000004" gives back the same
  // double, so this hole tests that lengths are written with enough digits.
  CaptureInfo c = Sampled(0.6666, 0);
  c.timing.measuredDurationUs = 719.1;
  c.timing.measuredPeriodUs = 0.6667;
  c.timing.gaps = {{412, 52.5}, {733, 0.1 + 0.2}};
  c.timing.realtime = true;
  return c;
}

// Origin is not compared here, because a parse can turn it into Loaded; callers check it where it
// must match.
void ExpectSameCapture(const CaptureInfo& got, const CaptureInfo& want) {
  // Exactly the same doubles: a reloaded capture shows exactly its times.
  EXPECT_EQ(got.timeBase, want.timeBase);
  EXPECT_EQ(got.sampleCount, want.sampleCount);
  EXPECT_EQ(got.channel, want.channel);
  EXPECT_EQ(got.delay, want.delay);
  EXPECT_EQ(got.portBase, want.portBase);
  EXPECT_EQ(got.trigger, want.trigger);
  EXPECT_EQ(got.capturedUtc, want.capturedUtc);
  EXPECT_EQ(got.program, want.program);
  EXPECT_EQ(got.timing, want.timing);
}

// Sixteen lowercase hex digits padded with zeros, the form that samples-fnv1a64 and the end line
// take.
std::string Hex16(uint64_t value) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
  return hex;
}

// Uses SamplesDigest, the digest the files use, over a text's bytes, so the end lines that Sealed
// builds match what the writer puts.
uint64_t Fnv(const std::string& text) {
  return SamplesDigest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// `body` with the end line that vouches for it, as a later writer or a
// script that knows the format would add it.
std::string Sealed(const std::string& body) {
  // The end line is always the body's digest, so any change to the body makes a sealed text fail.
  return body + "end = " + Hex16(Fnv(body)) + "\n";
}

// What the earlier program wrote: format 1, no timing, no end line.
const char kFormat1File[] =
    "# Korvalinx: the time base of capture.kvx\n"
    "format = 1\n"
    "origin = sampled\n"
    "sample-period-us = 0.6666\n"
    "us-per-read = 0.6666\n"
    "divisor = 0\n"
    "samples = 1000\n"
    "channel = 3\n"
    "pre-trigger-delay = 250\n"
    "port-base = 278\n"
    "trigger = waited out\n"
    "program = korvalinx-demo 0.0.0.9\n"
    "captured-utc = 2026-12-12T14:50:01.123Z\n"
    "samples-fnv1a64 = 0000000000001234\n";

// The least a format 2 file holds, before its end line.
const std::string kLeast2 =
    "format = 2\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n"
    "samples-fnv1a64 = 0000000000000007\n";
// The three hole summary lines a format 2 file must hold, with no hole.
const std::string kNoHoles = "gaps = 0\ngap-time-us = 0\nlongest-gap-us = 0\n";

TEST(CaptureTimeText, TheChecksumIsFnv1a64) {
  // Published FNV-1a 64-bit test vectors: a script can check a file with
  // any FNV-1a implementation.
  EXPECT_EQ(Fnv(""), 0xcbf29ce484222325ull);
  // Lowercase hex literals, compared exactly: the digest is used with no extra mixing or
  // truncation.
  EXPECT_EQ(Fnv("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv("foobar"), 0x85944171f73967e8ull);
}

// The exact text in its exact order, with 0x1234 as the samples' digest. Port 0x278 is written as
// 278, without 0x. gap-time-us is the sum of the two gap lengths and longest-gap-us the larger
// one, each in its shortest text.
TEST(CaptureTimeText, WritesWhatAUserCanRead) {
  const std::string body =
      "# Korvalinx: the time base of capture.kvx\n"
      "format = 2\n"
      "origin = sampled\n"
      "sample-period-us = 0.6666\n"
      "us-per-read = 0.6666\n"
      "divisor = 0\n"
      "samples = 1000\n"
      "channel = 3\n"
      "pre-trigger-delay = 250\n"
      "port-base = 278\n"
      "trigger = waited out\n"
      "program = korvalinx-demo 0.0.0.9\n"
      "captured-utc = 2026-12-12T14:50:01.123Z\n"
      "measured-duration-us = 719.1\n"
      "measured-period-us = 0.6667\n"
      "gaps = 2\n"
      "gap-time-us = 52.8\n"
      "longest-gap-us = 52.5\n"
      "realtime = yes\n"
      "gap = 412 52.5\n"
      "gap = 733 0.30000000000000004\n"
      "samples-fnv1a64 = 0000000000001234\n";
  // The writer must give this body plus an end line that holds the body's own digest.
  EXPECT_EQ(FormatCaptureTimeText(WithHoles(), "capture.kvx", 0x1234), Sealed(body));

  // A capture that measured nothing has the same lines, all 0.
  CaptureInfo imported;
  imported.origin = CaptureOrigin::Imported;
  imported.timeBase = {1000.0, 0};
  // An imported capture has no timing or settings; every timing line is still written, as 0 or no.
  const std::string text = FormatCaptureTimeText(imported, "x.kvx", 1);
  for (const char* line :
       {"\nmeasured-duration-us = 0\n", "\nmeasured-period-us = 0\n", "\ngaps = 0\n",
        "\ngap-time-us = 0\n", "\nlongest-gap-us = 0\n", "\nrealtime = no\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  // With no holes there are no "gap = " lines at all.
  EXPECT_EQ(text.find("\ngap = "), std::string::npos);
}

// Time bases with long fractions, the largest divisor, tiny and huge lengths, and one capture of
// each origin must all parse back to exactly the same fields.
TEST(CaptureTimeText, ReadsBackExactlyWhatItWrote) {
  std::vector<CaptureInfo> captures = {
      Sampled(0.6666, 0),
      Sampled(1.0 / 3.0, 9),
      Sampled(2.3812345678901234, 4294967295u),  // "-1" typed: no read discarded
      Sampled(1e-3, 0x7FFFFFFF),
      WithHoles(),
  };
  // Five trigger outcomes across the captures, so each is written and read back.
  captures[1].trigger = TriggerOutcome::EdgeSeen;
  captures[2].trigger = TriggerOutcome::Stopped;
  captures[3].trigger = TriggerOutcome::Unknown;
  captures[4].trigger = TriggerOutcome::Closed;
  // Holes at the first and the last sample they may start at, and lengths
  // that no short decimal holds.
  captures[3].sampleCount = kCaptureBufferSize;
  // Holes at sample 1 and at kCaptureBufferSize - 1, the two ends of the range the parser accepts,
  // since a hole needs a sample before it.
  captures[3].timing.gaps = {{1, 1.0 / 3.0}, {2, 1e-300}, {kCaptureBufferSize - 1, 6.02e23}};
  // The measured duration is set higher than the sum of the holes.
  captures[3].timing.measuredDurationUs = 6.02e23 + 1e6;
  CaptureInfo imported;  // what an import records: no settings
  imported.origin = CaptureOrigin::Imported;
  imported.timeBase = {1000.0, 0};
  captures.push_back(imported);
  for (const CaptureInfo& c : captures) {
    const std::string text = FormatCaptureTimeText(c, "x.kvx", 7);
    SCOPED_TRACE(text);
    const CaptureTimeParse p = ParseCaptureTimeText(text);
    ASSERT_TRUE(p.ok) << p.reason;
    ExpectSameCapture(p.capture, c);
    EXPECT_EQ(p.capture.origin, c.origin);
    // The digest given to the writer comes back as parsed; ParseCaptureTimeText does not compare
    // it to any samples.
    EXPECT_EQ(p.digest, std::optional<uint64_t>(7));
    EXPECT_EQ(p.format, 2);
    // Nothing was left out: every field read back cleanly.
    EXPECT_TRUE(p.leftOut.empty());
  }
}

// The reader takes CRLF line ends, a leading blank line, comments, spaces or none around '=', and
// trailing tabs. It skips a name it does not know, even one whose value holds another '='. The
// text still holds only the least needed fields.
TEST(CaptureTimeText, ReadsCommentsBlanksLineEndsAndLaterNamesAndTheLeastNeeded) {
  const CaptureTimeParse p = ParseCaptureTimeText(
      Sealed("\r\n# written by a script\r\n  format=2\r\nsample-period-us =2.5\t\n"
             "us-per-read= 0.5\ndivisor = 4\nsamples = 3\nsome-later-name = whatever = more\n"
             "origin = none\ngaps = 1\ngap-time-us=1e3\nlongest-gap-us = 1000\ngap = 2\t 1000\n"
             "samples-fnv1a64 = 0000000000000007\n"));
  ASSERT_TRUE(p.ok) << p.reason;
  // 2.5 = 0.5 × (1 + 4): sample-period-us agrees with us-per-read and the divisor.
  EXPECT_EQ(p.capture.timeBase.samplePeriodUs(), 2.5L);
  EXPECT_EQ(p.capture.timeBase.divisor, 4u);
  EXPECT_EQ(p.capture.sampleCount, 3);
  // A file's time is fixed: even "none" does not follow the fields again.
  EXPECT_EQ(p.capture.origin, CaptureOrigin::Loaded);
  // Fields missing from the text keep their empty values: channel 0, trigger Unknown, no realtime
  // and no measured time.
  EXPECT_EQ(p.capture.channel, 0);
  EXPECT_EQ(p.capture.trigger, TriggerOutcome::Unknown);
  // A gap line may separate its two numbers with a tab and spaces.
  EXPECT_EQ(p.capture.timing.gaps, (std::vector<TimingGap>{{2, 1000.0}}));
  EXPECT_FALSE(p.capture.timing.realtime);
  EXPECT_EQ(p.capture.timing.measuredDurationUs, 0.0);
  EXPECT_EQ(p.digest, std::optional<uint64_t>(7));

  // The end line may lack its line break: everything it vouches for is there.
  const std::string whole = Sealed(kLeast2 + kNoHoles);
  // Only the final line break is cut off; the end line's digest covers what comes before it, so
  // the text still loads.
  EXPECT_TRUE(ParseCaptureTimeText(whole.substr(0, whole.size() - 1)).ok);
}

// A format 1 file has no end line and no hole lines. It must load with empty timing, keeping its
// time base, sample count and digest.
TEST(CaptureTimeText, Format1FilesStillLoadAsCapturesWithoutHoles) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"as the earlier program wrote it", kFormat1File},
      {"with Windows line ends",
       [] {
         std::string crlf;
         // Each "\n" becomes "\r\n", the same file with CRLF line ends.
         for (char ch : std::string(kFormat1File)) crlf += ch == '\n' ? "\r\n" : std::string(1, ch);
         return crlf;
       }()},
      {"the least it must hold",
       "format = 1\nsample-period-us = 0.6666\nus-per-read = 0.6666\ndivisor = 0\n"
       "samples = 1000\nsamples-fnv1a64 = 0000000000001234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaptureTimeParse p = ParseCaptureTimeText(c.text);
    ASSERT_TRUE(p.ok) << p.reason;
    EXPECT_EQ(p.format, 1);
    EXPECT_EQ(p.capture.timeBase, (TimeBase{0.6666, 0}));
    EXPECT_EQ(p.capture.sampleCount, 1000);
    EXPECT_EQ(p.capture.timing, CaptureTiming{});
    EXPECT_EQ(p.digest, std::optional<uint64_t>(0x1234));
  }
  // The earlier program's fields must come back as the same values Sampled sets.
  ExpectSameCapture(ParseCaptureTimeText(kFormat1File).capture, Sampled(0.6666, 0));
}

// Wherever a written file is cut, it no longer loads: the issue's
// "samples = 1" among them. Only the final line break may go.
TEST(CaptureTimeText, AFileCutShortAnywhereIsRefused) {
  // The check covers a format 2 text with holes and a format 1 text.
  const std::string format2 = FormatCaptureTimeText(WithHoles(), "capture.kvx", 0x1234);
  for (const std::string& whole : {format2, std::string(kFormat1File)}) {
    ASSERT_TRUE(ParseCaptureTimeText(whole).ok);
    // Each prefix from 0 bytes up to the whole length minus two must fail with a reason. The whole
    // text and the text without its last line break are the only ones that load. For a 500-byte
    // text, cuts of 0 to 498 bytes are tried.
    for (size_t size = 0; size + 1 < whole.size(); ++size) {
      const CaptureTimeParse p = ParseCaptureTimeText(whole.substr(0, size));
      EXPECT_FALSE(p.ok) << "cut after " << size << " bytes:\n" << whole.substr(0, size);
      EXPECT_FALSE(p.reason.empty());
    }
  }
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {format2.substr(0, format2.find("samples = 1000") + 11), "no end line: the file was cut"},
      {format2.substr(0, format2.find("\nend = ") + 1), "no end line: the file was cut short"},
      {format2.substr(0, format2.size() - 5), "the end line is not \"end = \" and 16"},
      {std::string(kFormat1File).substr(0, std::string(kFormat1File).find("samples = 1000") + 11),
       "no samples-fnv1a64 line: the file was cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CaptureTimeParse p = ParseCaptureTimeText(c.text);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
  }
}

TEST(CaptureTimeText, AFileChangedAfterItWasWrittenIsRefused) {
  const std::string whole = FormatCaptureTimeText(WithHoles(), "capture.kvx", 0x1234);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const std::string& text :
       {replaced("divisor = 0", "divisor = 1"), replaced("gap = 412 52.5", "gap = 413 52.5"),
        replaced("channel = 3", "channel = 4"), replaced("# Korvalinx", "# korvalinx"),
        replaced("\n", "\r\n"), replaced("end = ", "end = 0")}) {
    SCOPED_TRACE(text);
    const CaptureTimeParse p = ParseCaptureTimeText(text);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.reason.find("end line"), std::string::npos) << p.reason;
  }
  // Lines after the end line are not vouched for.
  EXPECT_TRUE(ParseCaptureTimeText(Sealed(kLeast2 + kNoHoles)).ok);
  // A line after the end line is refused, so no unvouched line can change a field.
  EXPECT_FALSE(ParseCaptureTimeText(Sealed(kLeast2 + kNoHoles) + "divisor = 5\n").ok);
}

// Rules that tie the hole lines together and to the capture, all inside sealed texts. The digest
// passes, so each rule must refuse the text on its own.
TEST(CaptureTimeText, TheHolesMustAgreeWithEachOtherAndTheCapture) {
  const auto gaps = [](const std::string& lines) { return Sealed(kLeast2 + lines); };
  struct Case {
    std::string text;
    const char* reason;  // a part of the reason
  };
  const Case cases[] = {
      {kLeast2, "no end line"},
      {gaps(""), "no gaps, gap-time-us or longest-gap-us"},
      {gaps("gaps = 0\ngap-time-us = 0\n"), "no gaps, gap-time-us or longest-gap-us"},
      {gaps("gaps = 2\ngap-time-us = 1\nlongest-gap-us = 1\ngap = 3 1\n"),
       "gaps = 2, but there are 1 gap lines"},
      {gaps(kNoHoles + "gap = 3 1\n"), "gaps = 0, but there are 1 gap lines"},
      {gaps("gaps = 1\ngap-time-us = 1\nlongest-gap-us = 1\ngap = 0 1\n"),
       "line 10: the gap's first sample 0 is not from 1 to samples - 1 (9)"},
      {gaps("gaps = 1\ngap-time-us = 1\nlongest-gap-us = 1\ngap = 10 1\n"),
       "first sample 10 is not from 1 to samples - 1"},
      {gaps("gaps = 1\ngap-time-us = 1\nlongest-gap-us = 1\ngap = -4 1\n"),
       "first sample -4 is not from 1"},
      {gaps("gaps = 2\ngap-time-us = 2\nlongest-gap-us = 1\ngap = 5 1\ngap = 4 1\n"),
       "line 11: the gap's first sample 4 is not after the gap before it"},
      {gaps("gaps = 2\ngap-time-us = 2\nlongest-gap-us = 1\ngap = 5 1\ngap = 5 1\n"),
       "first sample 5 is not after the gap before it"},
      {gaps("gaps = 2\ngap-time-us = 3\nlongest-gap-us = 2\ngap = 2 1\ngap = 5 1\n"),
       "gap-time-us = 3, but the gap lines add up to 2"},
      {gaps("gaps = 2\ngap-time-us = 2.000001\nlongest-gap-us = 1\ngap = 2 1\ngap = 5 1\n"),
       "gap-time-us = 2.000001, but"},
      {gaps("gaps = 2\ngap-time-us = 3\nlongest-gap-us = 1\ngap = 2 1\ngap = 5 2\n"),
       "longest-gap-us = 1, but the longest gap line is 2"},
      // Lengths that each fit a double but whose sum does not.
      {gaps("gaps = 2\ngap-time-us = 1e308\nlongest-gap-us = 1.5e308\ngap = 2 1.5e308\n"
            "gap = 3 1.5e308\n"),
       "but the gap lines add up to inf"},
      {gaps(kNoHoles + "gaps = 0\n"), "line 10: gaps is given twice"},
      {gaps("gaps = -1\n"), "line 7: gaps is not a whole number"},
      {gaps("gaps = 0\ngap-time-us = -1\n"), "line 8: gap-time-us is not a number of 0 or more"},
      {gaps("gaps = 0\nlongest-gap-us = nan\n"), "line 8: longest-gap-us is not a number"},
      {gaps("gaps = 1\ngap = 3\n"), "line 8: gap is not \"<first sample after the hole>"},
      {gaps("gaps = 1\ngap = 3 0\n"), "line 8: gap is not"},
      {gaps("gaps = 1\ngap = 3 -2\n"), "line 8: gap is not"},
      {gaps("gaps = 1\ngap = 3 inf\n"), "line 8: gap is not"},
      {gaps("gaps = 1\ngap = 3 1 2\n"), "line 8: gap is not"},
      {gaps("gaps = 1\ngap = 3.5 1\n"), "line 8: gap is not"},
      {gaps(kNoHoles + "end = 0000000000000000\n"), "line 10: end is not the last line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CaptureTimeParse p = ParseCaptureTimeText(c.text);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
  }

  // Sums taken in another order, and their shortest texts, agree within
  // rounding: 0.1 + 0.2 written as 0.3.
  const CaptureTimeParse rounded = ParseCaptureTimeText(
      gaps("gaps = 2\ngap-time-us = 0.3\nlongest-gap-us = 0.2\ngap = 2 0.1\ngap = 3 0.2\n"));
  ASSERT_TRUE(rounded.ok) << rounded.reason;
  EXPECT_EQ(rounded.capture.timing.gapCount(), 2);
}

// Checks of the format and of the time fields that come before any rule about holes. The base is
// format 1, which needs no end line, so each reason is the field's own.
TEST(CaptureTimeText, RefusesWhatDoesNotParseAndSaysWhy) {
  const std::string base =
      "format = 1\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n"
      "samples-fnv1a64 = 0000000000000007\n";
  struct Case {
    std::string text;
    const char* reason;  // a part of the reason
  };
  const Case cases[] = {
      {"", "not a Korvalinx time file"},
      {"\x7F"
       "ELF\x01\x01",
       "line 1: no \"name = value\""},
      {"sample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n", "no \"format\" line"},
      {"format = 3\n", "line 1: format is not 1 or 2"},
      {"format = 0\n", "line 1: format is not 1 or 2"},
      {"format = 1.0\n", "line 1: format is not 1 or 2"},
      {"format = 1\nus-per-read = 1\ndivisor = 2\nsamples = 10\nsamples-fnv1a64 = 0000000000000007",
       "no sample-period-us"},
      {"format = 1\nsample-period-us = 3\ndivisor = 2\nsamples = 10\n"
       "samples-fnv1a64 = 0000000000000007",
       "no us-per-read"},
      {"format = 1\nsample-period-us = 3\nus-per-read = 1\nsamples = 10\n"
       "samples-fnv1a64 = 0000000000000007",
       "no divisor"},
      {"format = 1\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\n"
       "samples-fnv1a64 = 0000000000000007",
       "no samples"},
      {Sealed("format = 2\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n" +
              kNoHoles),
       "no samples-fnv1a64"},
      {base + "= 5\n", "line 7: no name before"},
      {base + "divisor = 2\n", "line 7: divisor is given twice"},
      {base + "channel = 2\nchannel = 2\n", "line 8: channel is given twice"},
      {"format = 1\nsample-period-us = 3.5\nus-per-read = 1\ndivisor = 2\nsamples = 10\n"
       "samples-fnv1a64 = 0000000000000007",
       "is not us-per-read x (1 + divisor) = 3"},
      {"format = 1\nsample-period-us = nan\n", "line 2: sample-period-us is not a positive"},
      {"format = 1\nsample-period-us = inf\n", "line 2: sample-period-us is not a positive"},
      {"format = 1\nsample-period-us = -3\n", "line 2: sample-period-us is not a positive"},
      {"format = 1\nus-per-read = 0\n", "line 2: us-per-read is not a positive"},
      {"format = 1\nus-per-read = 1us\n", "line 2: us-per-read is not a positive"},
      {"format = 1\ndivisor = -1\n", "line 2: divisor is not a whole number"},
      {"format = 1\ndivisor = 4294967296\n", "line 2: divisor is not a whole number"},
      {"format = 1\ndivisor = \n", "line 2: divisor is not a whole number"},
      {"format = 1\nsamples = 1048577\n", "line 2: samples is not a whole number"},
      {"format = 1\nsamples = -1\n", "line 2: samples is not a whole number"},
      {"format = 1\nsamples-fnv1a64 = 12\n", "line 2: samples-fnv1a64 is not 16"},
      {base + std::string(kMaxTimeFileText, '#'), "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    const CaptureTimeParse p = ParseCaptureTimeText(c.text);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
  }
}

// A field that only tells how the capture was taken never costs the time:
// it is left out (not known) and named, in either format.
TEST(CaptureTimeText, AnInformationalFieldThatCannotBeReadIsLeftOutAndTold) {
  // Each row gives a bad informational line, the start of the note it must give, and a check that
  // the field was left at its empty value.
  struct Case {
    const char* line;
    const char* told;
    bool (*leftOut)(const CaptureInfo&);
  };
  const Case cases[] = {
      {"channel = 99", "channel = 99 is not a channel from 1 to 8",
       [](const CaptureInfo& c) { return c.channel == 0; }},
      {"channel = 0", "channel = 0 is not a channel",
       [](const CaptureInfo& c) { return c.channel == 0; }},
      {"pre-trigger-delay = 1.5", "pre-trigger-delay = 1.5 is not a whole number",
       [](const CaptureInfo& c) { return c.delay == 0; }},
      {"port-base = 0x378", "port-base = 0x378 is not a hexadecimal port address",
       [](const CaptureInfo& c) { return c.portBase == 0; }},
      {"port-base = 10000", "port-base = 10000 is not",
       [](const CaptureInfo& c) { return c.portBase == 0; }},
      {"trigger = maybe", "trigger = maybe is not \"edge seen\"",
       [](const CaptureInfo& c) { return c.trigger == TriggerOutcome::Unknown; }},
      {"origin = found", "origin = found is not sampled, imported, loaded or none",
       [](const CaptureInfo& c) { return c.origin == CaptureOrigin::Loaded; }},
      {"realtime = perhaps", "realtime = perhaps is not yes or no",
       [](const CaptureInfo& c) { return !c.timing.realtime; }},
      {"measured-duration-us = -1", "measured-duration-us = -1 is not a number of 0 or more",
       [](const CaptureInfo& c) { return c.timing.measuredDurationUs == 0; }},
      {"measured-period-us = fast", "measured-period-us = fast is not",
       [](const CaptureInfo& c) { return c.timing.measuredPeriodUs == 0; }},
      {"channel = 9999999999999999999999999999999999999999999999999",
       "channel = 9999999999999999999999999999999999999999... is not",
       [](const CaptureInfo& c) { return c.channel == 0; }},
  };
  for (const Case& c : cases) {
    for (const std::string& text :
         {std::string("format = 1\n") + c.line +
              "\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n"
              "samples-fnv1a64 = 0000000000000007\n",
          Sealed("format = 2\n" + std::string(c.line) +
                 "\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n" + kNoHoles +
                 "samples-fnv1a64 = 0000000000000007\n")}) {
      SCOPED_TRACE(text);
      const CaptureTimeParse p = ParseCaptureTimeText(text);
      ASSERT_TRUE(p.ok) << p.reason;
      EXPECT_EQ(p.capture.timeBase, (TimeBase{1, 2}));
      EXPECT_EQ(p.capture.sampleCount, 10);
      EXPECT_EQ(p.digest, std::optional<uint64_t>(7));
      EXPECT_TRUE(c.leftOut(p.capture));
      ASSERT_EQ(p.leftOut.size(), 1u);
      // rfind(prefix, 0) == 0 only when the note starts with the prefix.
      EXPECT_EQ(p.leftOut[0].rfind(std::string("line 2: ") + c.told, 0), 0u) << p.leftOut[0];
    }
  }
}

// CaptureTimeMisfit returns nothing when the parsed file fits the samples' count and digest, and
// otherwise a text that says why.
TEST(CaptureTimeText, FitsOnlyItsOwnSamples) {
  std::vector<uint8_t> samples(2000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 13);
  const uint64_t digest = SamplesDigest(samples.data(), samples.size());
  const CaptureTimeParse p =
      ParseCaptureTimeText(FormatCaptureTimeText(Sampled(0.5, 1), "x.kvx", digest));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(CaptureTimeMisfit(p, samples.size(), digest), std::nullopt);

  // Fewer samples in the file than the capture took.
  const auto shortFile = CaptureTimeMisfit(p, 999, digest);
  ASSERT_TRUE(shortFile);
  EXPECT_NE(shortFile->find("1000 samples, the capture file holds 999"), std::string::npos);

  // One sample changed since: which file changed is not known, only that
  // they do not belong together.
  samples[1500] ^= 1;
  const auto other = CaptureTimeMisfit(p, samples.size(), SamplesDigest(samples.data(), 2000));
  ASSERT_TRUE(other);
  EXPECT_NE(other->find("does not match the samples in the capture file"), std::string::npos)
      << *other;
  // The text must not claim that either file was replaced.
  EXPECT_EQ(other->find("replaced"), std::string::npos) << *other;
}

TEST(CaptureTimeText, UtcTimes) {
  EXPECT_EQ(UtcTimeText(0), "1970-01-01T00:00:00.000Z");
  // -1 ms must give the millisecond before the epoch, so negative times are floored rather than
  // cut toward zero.
  EXPECT_EQ(UtcTimeText(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(UtcTimeText(1'797'087'001'123), "2026-12-12T14:50:01.123Z");
}

class CaptureTimeFileTest : public ::testing::Test {
 protected:
  // A full buffer whose bytes are i*7 + 1, so its digest differs from the other buffers in this
  // file.
  CaptureTimeFileTest() : samples(kCaptureBufferSize) {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  // A capture file and its time file as Save leaves them.
  void save(const std::string& kvx, const CaptureInfo& info) {
    // The capture file is written first, then the time file with the digest of the same samples.
    ASSERT_TRUE(SaveCaptureFile(kvx, samples.data()));
    ASSERT_TRUE(SaveCaptureTimeFile(kvx, info, samples.data(), samples.size()));
  }
  // Loads the time file beside kvx and checks it against the fixture's samples.
  CaptureTimeLoad load(const std::string& kvx) {
    return LoadCaptureTimeFile(kvx, samples.data(), samples.size());
  }
  TempFolder folder;
  std::vector<uint8_t> samples;
};

TEST_F(CaptureTimeFileTest, SavedBesideTheCaptureFileAndUsedOnLoad) {
  const std::string kvx = folder.file("capture.kvx");
  // The time file's name is the capture file's name with ".time" added.
  EXPECT_EQ(CaptureTimePath(kvx), kvx + ".time");
  const CaptureInfo saved = WithHoles();
  save(kvx, saved);
  // The dump stays the raw 1 MiB; no temporary file is left behind.
  EXPECT_EQ(ReadBytes(kvx).size(), size_t{kCaptureBufferSize});
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"capture.kvx", "capture.kvx.time"}));

  std::vector<uint8_t> loaded(kCaptureBufferSize);
  size_t count = 0;
  // The count read from the file is what the time file is checked against.
  ASSERT_TRUE(LoadCaptureFile(kvx, loaded.data(), &count));
  EXPECT_EQ(count, size_t{kCaptureBufferSize});
  const CaptureTimeLoad time = LoadCaptureTimeFile(kvx, loaded.data(), count);
  ASSERT_EQ(time.kind, CaptureTimeLoad::Kind::Used) << time.problem;
  ExpectSameCapture(time.capture, saved);
  EXPECT_EQ(time.capture.origin, CaptureOrigin::Sampled);
  EXPECT_EQ(time.problem, "");
}

// A hole at every sample: a capture's time file is never too long for its
// own reader.
TEST_F(CaptureTimeFileTest, AHoleAtEverySampleStillLoads) {
  const std::string kvx = folder.file("holes.kvx");
  CaptureInfo info = Sampled(0.6666, 0);
  info.sampleCount = kCaptureBufferSize;
  // 1048575 holes, one at every allowed first sample. Adding 1.0 / (k + 2) gives each length a
  // long, distinct fraction, so the text grows past 16 MiB.
  for (int32_t k = 1; k < kCaptureBufferSize; ++k)
    info.timing.gaps.push_back({k, 123456.7 + 1.0 / (k + 2)});
  save(kvx, info);
  EXPECT_GT(ReadBytes(CaptureTimePath(kvx)).size(), size_t{16} * 1024 * 1024);
  const CaptureTimeLoad time = load(kvx);
  ASSERT_EQ(time.kind, CaptureTimeLoad::Kind::Used) << time.problem.substr(0, 500);
  // All the hole lengths must read back exactly.
  EXPECT_EQ(time.capture.timing, info.timing);
}

TEST_F(CaptureTimeFileTest, NoTimeFileIsNoProblem) {
  const std::string kvx = folder.file("old.kvx");
  ASSERT_TRUE(SaveCaptureFile(kvx, samples.data()));
  const CaptureTimeLoad time = load(kvx);
  // A capture file with no time file beside it is Absent, not a problem.
  EXPECT_EQ(time.kind, CaptureTimeLoad::Kind::Absent);
  EXPECT_EQ(time.problem, "");
}

TEST_F(CaptureTimeFileTest, AnInformationalFieldOutOfRangeKeepsTheTimeAndIsTold) {
  const std::string kvx = folder.file("capture.kvx");
  ASSERT_TRUE(SaveCaptureFile(kvx, samples.data()));
  std::string text = kFormat1File;
  // 11 is the length of "channel = 3". The digest is then set to the fixture's samples, so only
  // the channel is wrong.
  text.replace(text.find("channel = 3"), 11, "channel = 99");
  text.replace(text.find("0000000000001234"), 16,
               Hex16(SamplesDigest(samples.data(), samples.size())));
  WriteBytes(CaptureTimePath(kvx), text);
  const CaptureTimeLoad time = load(kvx);
  ASSERT_EQ(time.kind, CaptureTimeLoad::Kind::Used) << time.problem;
  EXPECT_EQ(time.capture.timeBase, (TimeBase{0.6666, 0}));
  EXPECT_EQ(time.capture.trigger, TriggerOutcome::WaitedOut);
  EXPECT_EQ(time.capture.channel, 0);
  EXPECT_NE(time.problem.find("\"" + CaptureTimePath(kvx) + "\" was used"), std::string::npos)
      << time.problem;
  EXPECT_NE(time.problem.find("line 8: channel = 99 is not a channel"), std::string::npos)
      << time.problem;
}

TEST_F(CaptureTimeFileTest, AnUnusableTimeFileIsRefusedByNameAndReason) {
  const std::string kvx = folder.file("capture.kvx");
  const std::string time = CaptureTimePath(kvx);
  struct Case {
    const char* what;
    void (*make)(const std::string& time, const std::vector<uint8_t>& samples);
    const char* reason;
  };
  // Each case makes the file at the time path in its own way and gives the reason it must produce.
  const Case cases[] = {
      {"garbage", [](const std::string& t, const auto&) { WriteBytes(t, "not a time file\n"); },
       "line 1: no \"name = value\""},
      {"a folder", [](const std::string& t, const auto&) { std::filesystem::create_directory(t); },
       "Is a directory"},
      {"another capture's",
       [](const std::string& t, const auto& s) {
         std::vector<uint8_t> other = s;
         other[0] ^= 0xFF;
         WriteBytes(t, FormatCaptureTimeText(Sampled(1, 0), "capture.kvx",
                                             SamplesDigest(other.data(), other.size())));
       },
       "does not match the samples"},
      {"cut short",
       [](const std::string& t, const auto& s) {
         const std::string whole =
             FormatCaptureTimeText(Sampled(1, 0), "capture.kvx", SamplesDigest(s.data(), s.size()));
         WriteBytes(t, whole.substr(0, whole.find("samples = 1000") + 11));
       },
       "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all clears the previous case's file or folder before the next is made.
    std::filesystem::remove_all(time);
    c.make(time, samples);
    const CaptureTimeLoad load = LoadCaptureTimeFile(kvx, samples.data(), samples.size());
    // Load must refuse each case, and name the time file in quotes in both its problem text and
    // its reason.
    EXPECT_EQ(load.kind, CaptureTimeLoad::Kind::Refused);
    EXPECT_NE(load.problem.find("\"" + time + "\""), std::string::npos) << load.problem;
    EXPECT_NE(load.problem.find(c.reason), std::string::npos) << load.problem;
    EXPECT_NE(load.reason.find(c.reason), std::string::npos) << load.reason;
  }
}

// Save keeps a time file that Load would refuse, and only such a one.
TEST_F(CaptureTimeFileTest, ATimeFileLoadWouldRefuseIsKeptUnderAnotherName) {
  const std::string kvx = folder.file("capture.kvx");
  const std::string time = CaptureTimePath(kvx);

  // Nothing beside it, or a time file that fits: nothing to keep.
  EXPECT_EQ(KeepUnusableTimeFile(kvx).keptAs, "");
  save(kvx, WithHoles());
  const KeptTimeFile fits = KeepUnusableTimeFile(kvx);
  EXPECT_TRUE(fits.result);
  EXPECT_EQ(fits.keptAs, "");
  EXPECT_TRUE(std::filesystem::exists(time));

  // The capture file replaced by another program: the time file is kept.
  const std::string text = ReadBytes(time);
  std::vector<uint8_t> other = samples;
  other[5] ^= 1;
  // Replacing the capture's samples makes the old time file misfit, so it is moved to the first
  // free name.
  ASSERT_TRUE(SaveCaptureFile(kvx, other.data()));
  const KeptTimeFile kept = KeepUnusableTimeFile(kvx);
  ASSERT_TRUE(kept.result) << kept.result.message;
  EXPECT_EQ(kept.keptAs, time + ".bak");
  EXPECT_NE(kept.reason.find("does not match the samples"), std::string::npos) << kept.reason;
  EXPECT_FALSE(std::filesystem::exists(time));
  EXPECT_EQ(ReadBytes(time + ".bak"), text);

  // An older .bak is the user's too: the next one takes the next name.
  WriteBytes(time, "cut");
  // .bak is taken, so the next file goes to .bak2 and the older copy stays as it was.
  EXPECT_EQ(KeepUnusableTimeFile(kvx).keptAs, time + ".bak2");
  EXPECT_EQ(ReadBytes(time + ".bak"), text);
  EXPECT_EQ(ReadBytes(time + ".bak2"), "cut");

  // No capture file at all: a time file without one is kept.
  std::filesystem::remove(kvx);
  WriteBytes(time, text);
  // A time file with no capture file beside it cannot be used, so it is kept too.
  EXPECT_EQ(KeepUnusableTimeFile(kvx).keptAs, time + ".bak3");

  // When no name is left, the failure says so and the file stays.
  for (int n = 4; n <= 99; ++n) WriteBytes(time + ".bak" + std::to_string(n), "");
  WriteBytes(time, "cut");
  const KeptTimeFile full = KeepUnusableTimeFile(kvx);
  EXPECT_FALSE(full.result);
  EXPECT_NE(full.result.message.find(time), std::string::npos) << full.result.message;
  EXPECT_EQ(full.keptAs, "");
  // The failure leaves the time file where it was, with its content unchanged.
  EXPECT_EQ(ReadBytes(time), "cut");
}

}  // namespace
}  // namespace korvalinx
