// A capture keeps the time it was taken with: the Divisor field, a
// calibration, an import, a save and a load into a restarted program change
// nothing of the times of a capture on screen until another replaces it.

#include <QTest>
#include <cstdio>
#include <filesystem>

#include "acquire/CaptureStop.h"
#include "app/WindowFixture.h"
#include "core/FormatSampleTime.h"
#include "files/CaptureTimeFile.h"
#include "files/CaptureTimeText.h"

namespace korvalinx {
namespace {

// A calibration clock whose million reads take `readNs` x 1,000,000 ns.
int64_t clockNs = 0;
int64_t readNs = 0;
int64_t StepClock() {
  const int64_t t = clockNs;
  clockNs += readNs * 1'000'000;
  return t;
}

QString TimeOf(int32_t count, double microsPerRead, uint32_t divisor) {
  char text[kTimeTextSize];
  return QString::fromLatin1(
      FormatSampleTime(count, text, kTimeTextSize, {microsPerRead, divisor}));
}

class CaptureTimeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    calibrationClock = &StepClock;
  }

  // Starts the program with reads of `micros` us (what its calibration
  // measures) and the Divisor typed as `divisor`.
  TMain* start(int64_t micros, const char* divisor) {
    readNs = micros * 1000;  // us per read -> ns per read
    TMain* w = open();
    w->tmrAuthor->fire();
    analyzerState.firstUseWarning = 0;
    type({{w->txtDelay, "0"}, {w->txtSamplesize, "5000"}, {w->txtRate, divisor}});
    return w;
  }
  // Types into the settings panel's fields, as a user does, and closes it.
  void type(std::initializer_list<std::pair<QLineEdit*, const char*>> fields) {
    window->Settings1->trigger();
    for (const auto& [field, text] : fields) {
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, text);
    }
    QTest::mouseClick(window->cmdSampleSettingsOK, Qt::LeftButton);
  }
  // A new calibration measuring `micros` us per read.
  void calibrate(int64_t micros) {
    readNs = micros * 1000;
    window->About1->trigger();
    window->tmrAuthor->fire();
    QCoreApplication::processEvents();
  }
  // A capture of a trigger line that toggles at every read.
  void sample() {
    scripted::SetScript([](uint64_t i, uint16_t) { return static_cast<uint8_t>(i & 1); });
    QTest::mouseClick(window->cmdSample, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // Places both marks, 100 pixels apart, as a user does.
  void mark() {
    const int x = 60 + (window->outerWidth() - 81) / 2;
    QTest::mouseClick(window->centralWidget(), Qt::LeftButton, {}, QPoint(x, 200));
    QTest::mouseClick(window->centralWidget(), Qt::RightButton, {}, QPoint(x + 100, 200));
    ASSERT_LT(analyzerState.mark1, analyzerState.mark2);
  }
  int32_t marked() const { return analyzerState.mark2 - analyzerState.mark1; }
  // File, Save to capture.kvx in the test's folder; returns its time file.
  std::string saveCapture() {
    const std::string file = path("capture.kvx");
    answerer.fileAnswers = {file};
    window->Save1->trigger();
    return CaptureTimePath(file);
  }
  void importEvents(const std::string& file) {
    // (type 2, channel 0, time 1000) and (type 4, channel 0, time 1005)
    const unsigned char records[] = {2, 0, 0, 0xE8, 0x03, 0, 0, 4, 0, 0, 0xED, 0x03, 0, 0};
    WriteWholeFile(file, std::string(reinterpret_cast<const char*>(records), sizeof records));
    answerer.fileAnswers = {file};
    window->Import1->trigger();
    QCoreApplication::processEvents();
  }
  void load(const std::string& file) {
    answerer.fileAnswers = {file};
    window->Load1->trigger();
    QCoreApplication::processEvents();
  }
  void restart(int64_t micros, const char* divisor) {
    delete window;
    window = nullptr;
    analyzerState = AnalyzerState{};
    scripted::Reset();
    start(micros, divisor);
  }
};

TEST_F(CaptureTimeTest, DivisorCalibrationAndImportLeaveTheCapturesTimeUntilItIsReplaced) {
  TMain* w = start(1, "2");  // 1 us per read, every third read stored: 3 us per sample
  sample();
  mark();
  const QString delta = TimeOf(marked(), 1.0, 2);
  ASSERT_EQ(w->lblDelta->text(), delta);
  ASSERT_EQ(w->lblNumSamples->text(), "300.00 us");

  type({{w->txtRate, "9"}});
  EXPECT_EQ(w->lblDelta->text(), delta) << "after a Divisor edit";
  mark();
  EXPECT_EQ(w->lblDelta->text(), delta) << "at the next marks";
  EXPECT_EQ(w->lblNumSamples->text(), "300.00 us");

  calibrate(4);
  EXPECT_EQ(w->txtGranularity->text(), "40.00 us");  // the next capture's sample
  EXPECT_EQ(w->lblDelta->text(), delta) << "after a calibration";
  mark();
  EXPECT_EQ(w->lblDelta->text(), delta);
  EXPECT_EQ(w->lblNumSamples->text(), "300.00 us");

  // An import replaces the capture: one millisecond per sample.
  importEvents(path("other.evt"));
  EXPECT_EQ(w->lblDelta->text(), TimeOf(marked(), 1000.0, 0));
  EXPECT_EQ(w->lblNumSamples->text(), "100.00 ms");

  // The next capture is timed by the calibration and Divisor, not by the
  // import.
  sample();
  EXPECT_EQ(w->lblNumSamples->text(), "4.00 ms");  // 100 x 4 us x 10
  mark();
  EXPECT_EQ(w->lblDelta->text(), TimeOf(marked(), 4.0, 9));
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(CaptureTimeTest, SaveThenLoadAfterARestartWithAnotherDivisorGivesTheSameTimes) {
  TMain* w = start(1, "2");
  sample();
  mark();
  const QString delta = w->lblDelta->text();
  const std::string file = path("capture.kvx");
  answerer.fileAnswers = {file};
  w->Save1->trigger();
  EXPECT_EQ(ReadWholeFile(file).size(), static_cast<size_t>(kCaptureBufferSize));
  const std::string time = ReadWholeFile(CaptureTimePath(file));
  const std::string programLine = "\nprogram = app_tests " KORVALINX_VERSION "\n";
  for (const char* line : {"\nsample-period-us = 3\n", "\nus-per-read = 1\n", "\ndivisor = 2\n",
                           "\nsamples = 5000\n", "\nchannel = 1\n", "\npre-trigger-delay = 0\n",
                           "\nport-base = 378\n", "\ntrigger = edge seen\n", "\norigin = sampled\n",
                           programLine.c_str(), "\ncaptured-utc = 20"})
    EXPECT_NE(time.find(line), std::string::npos) << line << " in\n" << time;

  restart(7, "5");
  w = window;
  load(file);
  mark();
  EXPECT_EQ(w->lblDelta->text(), delta);
  EXPECT_EQ(w->lblNumSamples->text(), "300.00 us");
  EXPECT_EQ(analyzerState.capture.info.sampleCount, 5000);
  EXPECT_EQ(analyzerState.capture.info.trigger, TriggerOutcome::EdgeSeen);
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(CaptureTimeTest, AFileWithoutATimeFileTakesThePresentTimeAsBefore) {
  TMain* w = start(2, "3");  // 2 us x 4 = 8 us per sample
  const std::string file = path("old.kvx");
  WriteWholeFile(file, std::string(kCaptureBufferSize, '\x01'));
  load(file);
  EXPECT_EQ(analyzerState.capture.samples[0], 1);
  EXPECT_EQ(w->lblNumSamples->text(), "800.00 us");
  mark();
  EXPECT_EQ(w->lblDelta->text(), TimeOf(marked(), 2.0, 3));
  EXPECT_TRUE(answerer.messages.empty());
  // From then on it is that capture's time.
  type({{w->txtRate, "0"}});
  EXPECT_EQ(w->lblNumSamples->text(), "800.00 us");
}

TEST_F(CaptureTimeTest, AnUnusableTimeFileIsReportedAndIgnored) {
  TMain* w = start(1, "2");
  sample();
  const std::string file = path("capture.kvx");
  const std::string timeFile = saveCapture();
  const std::string good = ReadWholeFile(timeFile);
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.find("samples = 5000") + 11),
       "no end line: the file was cut short"},
      {"edited",
       "format = 1\nsample-period-us = 5\nus-per-read = 1\ndivisor = 2\nsamples = 10\n"
       "samples-fnv1a64 = 0000000000000000\n",
       "is not us-per-read x (1 + divisor)"},
      {"another capture's", good, "does not match the samples in the capture file"},
  };
  type({{w->txtRate, "4"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(timeFile, c.text);
    if (std::string(c.what) == "another capture's") {
      std::string other = ReadWholeFile(file);
      other[0] = static_cast<char>(other[0] ^ 0x40);
      WriteWholeFile(file, other);
    }
    analyzerState.capture.samples.fill(0xEE);
    answerer.messages.clear();
    answerer.messageAnswers = {MessageResult::Ok};
    load(file);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_NE(answerer.messages[0].text.find(timeFile), std::string::npos)
        << answerer.messages[0].text;
    EXPECT_NE(answerer.messages[0].text.find(c.reason), std::string::npos)
        << answerer.messages[0].text;
    // The capture still loads, with the present calibration and Divisor,
    // and holds what the file held.
    EXPECT_EQ(analyzerState.capture.samples[0], static_cast<uint8_t>(ReadWholeFile(file)[0]));
    EXPECT_EQ(w->lblNumSamples->text(), "500.00 us");  // 100 x 1 us x 5
    EXPECT_EQ(analyzerState.capture.info.sampleCount, kCaptureBufferSize);
  }
}

// The time file as a script that knows the format would change it: the end
// line made again for the new text.
std::string Resealed(std::string text, const std::string& from, const std::string& to) {
  text.erase(text.rfind("end = "));
  text.replace(text.find(from), from.size(), to);
  char end[32];
  std::snprintf(end, sizeof end, "end = %016llx\n",
                static_cast<unsigned long long>(
                    SamplesDigest(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  return text + end;
}

TEST_F(CaptureTimeTest, AnInformationalFieldOutOfRangeIsToldAndTheTimeKept) {
  TMain* w = start(1, "2");
  sample();
  const std::string file = path("capture.kvx");
  const std::string timeFile = saveCapture();
  WriteWholeFile(timeFile,
                 Resealed(ReadWholeFile(timeFile), "\nchannel = 1\n", "\nchannel = 99\n"));

  restart(7, "5");
  w = window;
  answerer.messageAnswers = {MessageResult::Ok};
  load(file);
  ASSERT_EQ(answerer.messages.size(), 1u);
  const std::string& told = answerer.messages[0].text;
  EXPECT_NE(told.find(timeFile), std::string::npos) << told;
  EXPECT_NE(told.find("channel = 99 is not a channel from 1 to 8"), std::string::npos) << told;
  // The time is the file's, not that of the fields.
  EXPECT_EQ(w->lblNumSamples->text(), "300.00 us");
  EXPECT_EQ(analyzerState.capture.info.sampleCount, 5000);
  EXPECT_EQ(analyzerState.capture.info.trigger, TriggerOutcome::EdgeSeen);
  EXPECT_EQ(analyzerState.capture.info.channel, 0);
}

TEST_F(CaptureTimeTest, TheHolesOfACaptureAreSavedAndLoadedExactly) {
  TMain* w = start(1, "2");
  sample();
  CaptureTiming timing;
  timing.measuredDurationUs = 15052.123456789;
  timing.measuredPeriodUs = 3.0000000000000004;
  timing.gaps = {{1, 1.0 / 3.0}, {2500, 52.5}, {4999, 0.1 + 0.2}};
  timing.realtime = true;
  analyzerState.capture.info.timing = timing;
  const std::string file = path("holes.kvx");
  answerer.fileAnswers = {file};
  w->Save1->trigger();
  const std::string time = ReadWholeFile(CaptureTimePath(file));
  for (const char* line :
       {"\ngaps = 3\n", "\nrealtime = yes\n", "\ngap = 2500 52.5\n", "\nlongest-gap-us = 52.5\n"})
    EXPECT_NE(time.find(line), std::string::npos) << line << " in\n" << time;

  restart(7, "5");
  load(file);
  EXPECT_EQ(analyzerState.capture.info.timing, timing);
  EXPECT_TRUE(answerer.messages.empty());
}

// Nothing the user had is lost silently: a time file that Load refused is
// kept, under a name that is said, when Save writes over its capture.
TEST_F(CaptureTimeTest, SaveOverARefusedTimeFileKeepsItAndSaysSo) {
  TMain* w = start(1, "2");
  sample();
  const std::string file = path("capture.kvx");
  const std::string timeFile = saveCapture();
  const std::string cut = ReadWholeFile(timeFile).substr(0, 200);
  WriteWholeFile(timeFile, cut);

  restart(7, "5");
  w = window;
  answerer.messageAnswers = {MessageResult::Ok};
  load(file);
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].text.find(".bak"), std::string::npos) << answerer.messages[0].text;

  answerer.messages.clear();
  answerer.messageAnswers = {MessageResult::Ok};
  answerer.fileAnswers = {file};
  w->Save1->trigger();
  ASSERT_EQ(answerer.messages.size(), 1u);
  const std::string& told = answerer.messages[0].text;
  EXPECT_NE(told.find("kept as \"" + timeFile + ".bak\""), std::string::npos) << told;
  EXPECT_NE(told.find("cut short"), std::string::npos) << told;
  EXPECT_EQ(ReadWholeFile(timeFile + ".bak"), cut);
  // The new time file is the loaded capture's own, and loads.
  EXPECT_NE(ReadWholeFile(timeFile).find("\norigin = loaded\n"), std::string::npos);
  answerer.messages.clear();
  load(file);
  EXPECT_TRUE(answerer.messages.empty());

  // A Save over a time file that fits replaces it, as a Save always did.
  answerer.fileAnswers = {file};
  w->Save1->trigger();
  EXPECT_TRUE(answerer.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(timeFile + ".bak2"));
}

TEST_F(CaptureTimeTest, ACaptureStoppedBeforeItsTriggerKeepsTheCaptureBefore) {
  TMain* w = start(1, "2");
  sample();
  ASSERT_EQ(w->lblNumSamples->text(), "300.00 us");
  type({{w->txtRate, "0"}});
  // No edge comes and the stop is asked during the edge wait: nothing is
  // stored, so the buffer still shows the first capture, with its time.
  scripted::Reset();
  scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
    if (i == 100000) RequestCaptureStop();
    return 0;
  });
  QTest::mouseClick(w->cmdSample, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_GT(scripted::ReadCount(), 100000u);
  EXPECT_EQ(w->lblNumSamples->text(), "300.00 us");
  EXPECT_EQ(analyzerState.capture.info.trigger, TriggerOutcome::EdgeSeen);

  // Stopped while storing: the stored samples are the new capture's, and
  // only they count as its samples.
  scripted::Reset();
  scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
    if (i == 3000) RequestCaptureStop();
    return static_cast<uint8_t>(i & 1);
  });
  type({{w->txtSamplesize, "200000"}});
  QTest::mouseClick(w->cmdSample, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->lblNumSamples->text(), "100.00 us");
  EXPECT_EQ(analyzerState.capture.info.trigger, TriggerOutcome::Stopped);
  EXPECT_GT(analyzerState.capture.info.sampleCount, 0);
  EXPECT_LT(analyzerState.capture.info.sampleCount, 200000);
}

}  // namespace
}  // namespace korvalinx
