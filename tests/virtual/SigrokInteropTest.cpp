// A capture through the demo's virtual port, taken as the window takes one
// (calibration, then CaptureSamples of the whole buffer on trigger channel 2
// with the default pre-trigger delay and divisor), saved as a capture file
// and exported as a sigrok session and a VCD file, and decoded by sigrok-cli:
// its UART and SPI decoders must read exactly what the generator sends, from
// the raw dump given the rate by hand and from the exports without it. Every
// read stands for its own instant whatever the scheduler does, so a single
// gap in the schedule shows as a broken text. Skipped only when sigrok-cli is
// not installed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "acquire/Calibration.h"
#include "acquire/CaptureSamples.h"
#include "core/AnalyzerState.h"
#include "files/CaptureFile.h"
#include "files/SigrokSessionFile.h"
#include "files/VcdFile.h"
#include "port/PortClock.h"
#include "port/virtual/SignalGenerator.h"
#include "support/CaptureFromState.h"

namespace korvalinx::demo {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSampleRate = 1'500'000;  // one sample every 0.6666 us, as docs/demo.md
constexpr int32_t kDelay = 1000;            // the window's default pre-trigger delay
constexpr int32_t kTriggerMask = 1 << kUartBit;
std::string FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe): suite set-up
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
  }
  return {};
}

class SigrokInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sigrok = FindOnPath("sigrok-cli");
    if (sigrok.empty()) return;
    AnalyzerState& state = analyzerState;
    calibrated = MeasureMicrosPerRead(state.portBase, &PortClockNs);  // as korvalinx-demo does
    state.microsPerRead = calibrated;
    UnshownCapture unshown;
    CaptureIntoState(kDelay, 0, kTriggerMask, kCaptureBufferSize, unshown);
    capture =
        fs::path(::testing::TempDir()) / ("korvalinx-demo-" + std::to_string(::getpid()) + ".kvx");
    saved = SaveCaptureFile(capture.string(), state.capture.samples.data());
    session = fs::path(capture).replace_extension(".sr");
    vcd = fs::path(capture).replace_extension(".vcd");
    const ChannelNames names = AnalyzerChannelNames();
    // Exported with the time base the capture was taken with, as File,
    // Export does: the demo's calibration at divisor 0.
    sessionSaved = WriteSigrokSessionFile(session.string(), state.capture.samples.data(),
                                          kCaptureBufferSize, calibrated, names);
    vcdSaved = WriteVcdFile(vcd.string(), state.capture.samples.data(), kCaptureBufferSize,
                            calibrated, names);
  }
  static void TearDownTestSuite() {
    for (const fs::path& file : {capture, session, vcd})
      if (!file.empty()) fs::remove(file);
  }
  void SetUp() override {
    if (sigrok.empty()) GTEST_SKIP() << "sigrok-cli is not installed";
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_TRUE(sessionSaved.ok) << sessionSaved.message;
    ASSERT_TRUE(vcdSaved.ok) << vcdSaved.message;
  }

  // The bytes that a decoder writes for the capture file (sigrok names the
  // channels of a binary input 0 to 7: channel n of the analyser is n-1).
  static std::string Decode(const std::string& decoder, const std::string& binaryClass) {
    return Run("-i '" + capture.string() + "' -I binary:numchannels=8:samplerate=" +
               std::to_string(kSampleRate) + " -P " + decoder + " -B " + binaryClass);
  }

  // What sigrok-cli writes for `arguments`.
  static std::string Run(const std::string& arguments) {
    const std::string command = "'" + sigrok + "' " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "cannot run " << command;
      return {};
    }
    std::string out;
    std::array<char, 4096> chunk;
    while (const size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
      out.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return out;
  }

  static inline std::string sigrok;
  static inline fs::path capture;
  static inline FileResult saved;
  static inline fs::path session;
  static inline fs::path vcd;
  static inline FileResult sessionSaved;
  static inline FileResult vcdSaved;
  static inline double calibrated = 0;
};

TEST_F(SigrokInterop, CalibrationMeasuresTheTimeOfTheVirtualRead) {
  // Timed by the instants its reads stand for, however busy the machine.
  EXPECT_NEAR(calibrated, 0.6666, 0.6666e-4);
}

TEST_F(SigrokInterop, ADemoCaptureHasNoHolesAndTheReadsOwnPeriod) {
  // Its clock is the instant its reads stand for: one read after the other,
  // however the machine held the thread up.
  const CaptureTiming& timing = analyzerState.capture.info.timing;
  EXPECT_EQ(timing.gapCount(), 0);
  EXPECT_NEAR(timing.measuredPeriodUs, 0.6666, 0.6666e-4);
  EXPECT_NEAR(timing.measuredDurationUs, kCaptureBufferSize * 0.6666,
              kCaptureBufferSize * 0.6666e-4);
}

TEST_F(SigrokInterop, EveryHalfPeriodOfThe10kHzLineHasItsLength) {
  // 50 us is 75.0 samples: every edge of channel 8 falls 75 or 76 samples
  // after the one before.
  constexpr uint8_t kBit = 1u << kFastSquareBit;
  const uint8_t* samples = analyzerState.capture.samples.data();
  int32_t lastEdge = -1;
  int halfPeriods = 0;
  for (int32_t i = 1; i < kCaptureBufferSize; ++i) {
    if (((samples[i] ^ samples[i - 1]) & kBit) == 0) continue;
    if (lastEdge >= 0) {
      ASSERT_GE(i - lastEdge, 74) << "half period ending at sample " << i;
      ASSERT_LE(i - lastEdge, 76) << "half period ending at sample " << i;
      ++halfPeriods;
    }
    lastEdge = i;
  }
  EXPECT_GE(halfPeriods, 13'970);
}

// The decoded bytes of the UART line hold every text of the capture.
void ExpectEveryUartText(const std::string& bytes) {
  const std::string_view text = kUartText;
  // The capture starts inside the start bit of a text, which the decoder
  // cannot see fall, so it may read that first text wrongly; after it, whole
  // texts and nothing else, up to a text that the end of the capture cuts.
  const size_t first = bytes.find(text);
  ASSERT_NE(first, std::string::npos) << bytes.substr(0, 64);
  ASSERT_LE(first, text.size()) << bytes.substr(0, first);
  size_t at = first;
  int texts = 0;
  for (; at + text.size() <= bytes.size(); at += text.size(), ++texts) {
    ASSERT_EQ(bytes.substr(at, text.size()), text) << "text " << texts;
  }
  EXPECT_TRUE(text.starts_with(bytes.substr(at))) << bytes.substr(at);
  // One text per 10 ms cycle: the 0.699 s of a capture hold 69 whole ones.
  EXPECT_GE(texts, 69);
}

TEST_F(SigrokInterop, UartDecoderReadsEveryTextOnChannel2) {
  ExpectEveryUartText(Decode("uart:rx=1:baudrate=115200", "uart=rx"));
}

// The exports carry the rate: sigrok-cli is given none, and finds channel 2
// by the name the export gave it.
TEST_F(SigrokInterop, UartDecoderReadsEveryTextFromBothExportsWithoutBeingGivenARate) {
  for (const fs::path& file : {session, vcd}) {
    SCOPED_TRACE(file.string());
    ExpectEveryUartText(
        Run("-i '" + file.string() + "' -P uart:rx=Ch2:baudrate=115200 -B uart=rx"));
  }
}

TEST_F(SigrokInterop, TheSessionOpensWithItsRateChannelNamesAndSamples) {
  const std::string shown = Run("-i '" + session.string() + "' --show");
  const auto rate = std::llround(1e6 / calibrated);  // 1500150 for 0.6666 us
  EXPECT_NE(shown.find("Samplerate: " + std::to_string(rate) + "\n"), std::string::npos) << shown;
  std::string channels = "Channels: 8\n";
  for (const std::string& name : AnalyzerChannelNames()) channels += "- " + name + ": logic\n";
  EXPECT_NE(shown.find(channels), std::string::npos) << shown;
  EXPECT_NE(shown.find("Logic sample count: " + std::to_string(kCaptureBufferSize) + "\n"),
            std::string::npos)
      << shown;
}

TEST_F(SigrokInterop, SpiDecoderReadsEveryTransferOnChannels3To5) {
  const std::string bytes = Decode("spi:clk=2:mosi=3:cs=4", "spi=mosi");
  // Every transfer is "KVX" and its number; the capture starts 30 us before
  // one, so the first decoded byte begins one.
  ASSERT_EQ(bytes.substr(0, 3), "KVX") << bytes.substr(0, 64);
  const auto number = static_cast<uint8_t>(bytes[3]);
  size_t transfers = 0;
  size_t at = 0;
  for (; at + 4 <= bytes.size(); at += 4, ++transfers) {
    ASSERT_EQ(bytes.substr(at, 3), "KVX") << "transfer " << transfers;
    ASSERT_EQ(static_cast<uint8_t>(bytes[at + 3]), static_cast<uint8_t>(number + transfers))
        << "transfer " << transfers;
  }
  EXPECT_TRUE(std::string_view("KVX").starts_with(bytes.substr(at))) << bytes.substr(at);
  // A transfer every 2 ms: 349 whole ones in 0.699 s.
  EXPECT_GE(transfers, 349u);
}

}  // namespace
}  // namespace korvalinx::demo
