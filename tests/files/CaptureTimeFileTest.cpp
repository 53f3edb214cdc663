#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/AnalyzerState.h"
#include "files/CaptureFile.h"
#include "files/CaptureTimeFile.h"
#include "files/CaptureTimeText.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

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
}

TEST(CaptureTimeText, WritesWhatAUserCanRead) {
  const std::string text = FormatCaptureTimeText(Sampled(0.6666, 0), "capture.kvx", 0x1234);
  EXPECT_EQ(text,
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
            "samples-fnv1a64 = 0000000000001234\n");
}

TEST(CaptureTimeText, ReadsBackExactlyWhatItWrote) {
  std::vector<CaptureInfo> captures = {
      Sampled(0.6666, 0),
      Sampled(1.0 / 3.0, 9),
      Sampled(2.3812345678901234, 4294967295u),  // "-1" typed: no read discarded
      Sampled(1e-3, 0x7FFFFFFF),
  };
  captures[1].trigger = TriggerOutcome::EdgeSeen;
  captures[2].trigger = TriggerOutcome::Stopped;
  captures[3].trigger = TriggerOutcome::Unknown;
  CaptureInfo imported;  // what an import records: no settings
  imported.origin = CaptureOrigin::Imported;
  imported.timeBase = {1000.0, 0};
  captures.push_back(imported);
  for (const CaptureInfo& c : captures) {
    SCOPED_TRACE(FormatCaptureTimeText(c, "x.kvx", 7));
    const CaptureTimeParse p = ParseCaptureTimeText(FormatCaptureTimeText(c, "x.kvx", 7));
    ASSERT_TRUE(p.ok) << p.reason;
    ExpectSameCapture(p.capture, c);
    EXPECT_EQ(p.capture.origin, c.origin);
    EXPECT_EQ(p.digest, std::optional<uint64_t>(7));
  }
}

TEST(CaptureTimeText, ReadsCommentsBlanksLineEndsAndLaterNamesAndTheLeastNeeded) {
  const CaptureTimeParse p = ParseCaptureTimeText(
      "\r\n# written by hand\r\n  format=1\r\nsample-period-us =2.5\t\n"
      "us-per-read= 0.5\ndivisor = 4\nsamples = 0\nsome-later-name = whatever = more\n"
      "origin = none");  // no final line break
  ASSERT_TRUE(p.ok) << p.reason;
  EXPECT_EQ(p.capture.timeBase.samplePeriodUs(), 2.5L);
  EXPECT_EQ(p.capture.timeBase.divisor, 4u);
  EXPECT_EQ(p.capture.sampleCount, 0);
  // A file's time is fixed: even "none" does not follow the fields again.
  EXPECT_EQ(p.capture.origin, CaptureOrigin::Loaded);
  EXPECT_EQ(p.capture.channel, 0);
  EXPECT_EQ(p.capture.trigger, TriggerOutcome::Unknown);
  EXPECT_FALSE(p.digest.has_value());
}

TEST(CaptureTimeText, RefusesWhatDoesNotParseAndSaysWhy) {
  const std::string base =
      "format = 1\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n";
  struct Case {
    std::string text;
    const char* reason;  // a part of the reason
  };
  const Case cases[] = {
      {"", "not a Korvalinx time file"},
      {"\x7F"
       "ELF\x01\x01",
       "line 1: no \"name = value\""},
      {"sample-period-us = 3\nus-per-read = 1\ndivisor = 2\nsamples = 10\n", "no \"format = 1\""},
      {"format = 2\n", "line 1: format is not 1"},
      {"format = 1\nus-per-read = 1\ndivisor = 2\nsamples = 10\n", "no sample-period-us"},
      {"format = 1\nsample-period-us = 3\ndivisor = 2\nsamples = 10\n", "no us-per-read"},
      {"format = 1\nsample-period-us = 3\nus-per-read = 1\nsamples = 10\n", "no divisor"},
      {"format = 1\nsample-period-us = 3\nus-per-read = 1\ndivisor = 2\n", "no samples"},
      {base + "= 5\n", "line 6: no name before"},
      {base + "divisor = 2\n", "line 6: divisor is given twice"},
      {"format = 1\nsample-period-us = 3.5\nus-per-read = 1\ndivisor = 2\nsamples = 10\n",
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
      {"format = 1\nchannel = 9\n", "line 2: channel is not a channel"},
      {"format = 1\nchannel = 0\n", "line 2: channel is not a channel"},
      {"format = 1\npre-trigger-delay = 1.5\n", "line 2: pre-trigger-delay is not"},
      {"format = 1\nport-base = 0x378\n", "line 2: port-base is not"},
      {"format = 1\nport-base = 10000\n", "line 2: port-base is not"},
      {"format = 1\ntrigger = maybe\n", "line 2: trigger is not"},
      {"format = 1\norigin = found\n", "line 2: origin is not"},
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

  // One sample changed since: another capture's time file.
  samples[1500] ^= 1;
  const auto other = CaptureTimeMisfit(p, samples.size(), SamplesDigest(samples.data(), 2000));
  ASSERT_TRUE(other);
  EXPECT_NE(other->find("other samples"), std::string::npos);
}

TEST(CaptureTimeText, UtcTimes) {
  EXPECT_EQ(UtcTimeText(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(UtcTimeText(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(UtcTimeText(1'797'087'001'123), "2026-12-12T14:50:01.123Z");
}

class CaptureTimeFileTest : public ::testing::Test {
 protected:
  CaptureTimeFileTest() : samples(kCaptureBufferSize) {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  TempFolder folder;
  std::vector<uint8_t> samples;
};

TEST_F(CaptureTimeFileTest, SavedBesideTheCaptureFileAndUsedOnLoad) {
  const std::string kvx = folder.file("capture.kvx");
  EXPECT_EQ(CaptureTimePath(kvx), kvx + ".time");
  ASSERT_TRUE(SaveCaptureFile(kvx, samples.data()));
  const CaptureInfo saved = Sampled(0.6666, 3);
  ASSERT_TRUE(SaveCaptureTimeFile(kvx, saved, samples.data(), samples.size()));
  // The dump stays the raw 1 MiB; no temporary file is left behind.
  EXPECT_EQ(ReadBytes(kvx).size(), size_t{kCaptureBufferSize});
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"capture.kvx", "capture.kvx.time"}));

  std::vector<uint8_t> loaded(kCaptureBufferSize);
  size_t count = 0;
  ASSERT_TRUE(LoadCaptureFile(kvx, loaded.data(), &count));
  EXPECT_EQ(count, size_t{kCaptureBufferSize});
  const CaptureTimeLoad time = LoadCaptureTimeFile(kvx, loaded.data(), count);
  ASSERT_EQ(time.kind, CaptureTimeLoad::Kind::Used) << time.problem;
  ExpectSameCapture(time.capture, saved);
  EXPECT_EQ(time.capture.origin, CaptureOrigin::Sampled);
}

TEST_F(CaptureTimeFileTest, NoTimeFileIsNoProblem) {
  const std::string kvx = folder.file("old.kvx");
  ASSERT_TRUE(SaveCaptureFile(kvx, samples.data()));
  const CaptureTimeLoad time = LoadCaptureTimeFile(kvx, samples.data(), samples.size());
  EXPECT_EQ(time.kind, CaptureTimeLoad::Kind::Absent);
  EXPECT_EQ(time.problem, "");
}

TEST_F(CaptureTimeFileTest, AnUnusableTimeFileIsRefusedByNameAndReason) {
  const std::string kvx = folder.file("capture.kvx");
  const std::string time = CaptureTimePath(kvx);
  struct Case {
    const char* what;
    void (*make)(const std::string& time, const std::vector<uint8_t>& samples);
    const char* reason;
  };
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
       "other samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(time);
    c.make(time, samples);
    const CaptureTimeLoad load = LoadCaptureTimeFile(kvx, samples.data(), samples.size());
    EXPECT_EQ(load.kind, CaptureTimeLoad::Kind::Refused);
    EXPECT_NE(load.problem.find("\"" + time + "\""), std::string::npos) << load.problem;
    EXPECT_NE(load.problem.find(c.reason), std::string::npos) << load.problem;
  }
}

}  // namespace
}  // namespace korvalinx
