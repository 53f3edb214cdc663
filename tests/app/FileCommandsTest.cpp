/*
 * Tests that drive the window's Save, Load and Import commands, the Stats button and the settings
 * panel through a WindowTest fixture. Each test sets analyzerState directly, queues answers in the
 * fixture's answerer, and triggers an action. It then checks the sample buffer, the files on disk,
 * and the requests and messages the answerer recorded. Dialog answers are used in the order they
 * were queued, one per dialog shown, and std::nullopt acts as a cancel. PaintRecorder and Holds
 * check when the drawing surface repaints and which colours it drew.
 */
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <vector>

#include "app/DisplaySurface.h"
#include "app/WindowFixture.h"
#include "files/CaptureTimeFile.h"
#include "files/ChannelNames.h"
#include "files/VcdFile.h"

namespace korvalinx {
namespace {

// Records, for every paint of the drawing surface, whether the settings
// panel was visible at that moment.
class PaintRecorder : public QObject {
 public:
  // The panel is only read, at each paint, so it must outlive the recorder's use; the surface is
  // watched from construction onward, so paints before this point are not recorded.
  PaintRecorder(QWidget* surface, QWidget* panel) : panel_(panel) {
    surface->installEventFilter(this);
  }
  std::vector<bool> panelVisible;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets every paint go through unchanged; the recorder only notes the panel's
    // visibility at that instant.
    if (event->type() == QEvent::Paint) panelVisible.push_back(panel_->isVisible());
    return false;
  }

 private:
  QWidget* panel_;
};

// Converting to RGB32 first means each pixel compares equal to colour.rgb() only on an exact
// opaque match, whatever format the surface image had.
bool Holds(const QImage& image, QColor colour) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (line[x] == colour.rgb()) return true;
  }
  return false;
}

class FileCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    open();
  }
};

// Each byte is i * 7 truncated to 8 bits, e.g. i = 4095 gives 249, so the checked indices differ
// and a shifted or partial load would show; mark1 set between save and load must survive the load.
TEST_F(FileCommandsTest, SaveAndLoadRoundTripThroughTheDialogs) {
  for (int i = 0; i < kCaptureBufferSize; ++i)
    analyzerState.capture.samples[i] = static_cast<uint8_t>(i * 7);
  const std::string file = path("capture.kvx");
  answerer.fileAnswers = {file};
  window->Save1->trigger();
  ASSERT_EQ(answerer.fileRequests.size(), 1u);
  EXPECT_EQ(answerer.fileRequests[0].kind, FileDialogKind::Save);
  EXPECT_EQ(ReadWholeFile(file).size(), static_cast<size_t>(kCaptureBufferSize));

  analyzerState.capture.samples.fill(0);
  analyzerState.mark1 = 5;
  answerer.fileAnswers = {file};
  window->Load1->trigger();
  EXPECT_EQ(answerer.fileRequests[1].kind, FileDialogKind::Open);
  EXPECT_EQ(answerer.fileRequests[1].filterIndex, 1);
  for (int i : {0, 1, 4095, kCaptureBufferSize - 1})
    EXPECT_EQ(analyzerState.capture.samples[i], static_cast<uint8_t>(i * 7));
  EXPECT_EQ(analyzerState.mark1, 5);
  EXPECT_TRUE(answerer.messages.empty());
}

// The first Load gives both dialogs a remembered name; the later cancels must leave the buffer
// (0x77) and the saved file untouched even though a name is still held.
TEST_F(FileCommandsTest, ACancelAfterAnEarlierChoiceReadsAndWritesNothing) {
  const std::string file = path("kept.kvx");
  WriteWholeFile(file, "0123456789");
  answerer.fileAnswers = {file};
  window->Load1->trigger();
  EXPECT_EQ(analyzerState.capture.samples[0], '0');

  analyzerState.capture.samples.fill(0x77);
  answerer.fileAnswers = {std::nullopt};
  window->Load1->trigger();
  EXPECT_EQ(analyzerState.capture.samples[0], 0x77);
  EXPECT_EQ(window->OpenDialog1->fileName, file);  // still holds the name

  answerer.fileAnswers = {file};
  // The file gets the 0x77 buffer here, so a byte of 0x11 after the cancelled save would mean the
  // cancel wrote.
  window->Save1->trigger();  // SaveDialog1's first use
  answerer.fileAnswers = {std::nullopt};
  analyzerState.capture.samples.fill(0x11);
  window->Save1->trigger();
  EXPECT_EQ(static_cast<uint8_t>(ReadWholeFile(file)[0]), 0x77);
}

// A capture file shorter than the buffer is a capture of what it held: F
// fits those samples and Export writes them, whether or not a time file
// came with it. The buffer past them keeps what it showed.
TEST_F(FileCommandsTest, AShortCaptureFileHoldsOnlyItsOwnSamples) {
  // The F key is sent to whichever widget has focus, so the window must be active before keys are
  // clicked.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->pnlAuthor->setVisible(false);
  const std::string file = path("short.kvx");
  WriteWholeFile(file, "0123456789");
  struct Case {
    const char* what;
    std::string timeFile;  // "" for none
    bool told;
  };
  const Case cases[] = {
      {"without a time file", "", false},
      // One that tells of more samples than the file holds is refused.
      {"with a time file of a longer capture",
       "format = 1\nsample-period-us = 1\nus-per-read = 1\ndivisor = 0\nsamples = 11\n"
       "samples-fnv1a64 = 0000000000000000\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes any time file left by the previous case so each case starts from the capture file
    // alone.
    std::filesystem::remove(CaptureTimePath(file));
    if (!c.timeFile.empty()) WriteWholeFile(CaptureTimePath(file), c.timeFile);
    analyzerState.capture.samples.fill(0xAA);
    answerer.messages.clear();
    answerer.messageAnswers = {MessageResult::Ok};
    answerer.fileAnswers = {file};
    window->Load1->trigger();
    EXPECT_EQ(answerer.messages.size(), c.told ? 1u : 0u);
    // Both cases end with 10 samples, the file's length; the time file claiming 11 is refused with
    // one message rather than stretching the capture.
    EXPECT_EQ(analyzerState.capture.info.sampleCount, 10);
    EXPECT_EQ(analyzerState.capture.info.origin, CaptureOrigin::Loaded);
    EXPECT_EQ(analyzerState.capture.samples[9], '9');
    // Loading writes only the file's bytes, so index 10 keeps the 0xAA fill.
    EXPECT_EQ(analyzerState.capture.samples[10], 0xAA);

    window->cmdZoomIN->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    EXPECT_EQ(analyzerState.visibleCount, 10u);

    const std::string vcd = path("short.vcd");
    answerer.fileAnswers = {vcd};
    window->Export1->trigger();
    // The period is whatever time base the load left, so the expected VCD follows the load rather
    // than a fixed value.
    const auto period = static_cast<double>(analyzerState.capture.info.timeBase.samplePeriodUs());
    EXPECT_EQ(ReadWholeFile(vcd),
              VcdText(analyzerState.capture.samples.data(), 10, period, AnalyzerChannelNames()));
  }

  // An empty file is a capture of no samples: nothing to export.
  WriteWholeFile(file, "");
  std::filesystem::remove(CaptureTimePath(file));
  answerer.fileAnswers = {file};
  window->Load1->trigger();
  EXPECT_EQ(analyzerState.capture.info.sampleCount, 0);
}

TEST_F(FileCommandsTest, FailuresAreToldWithTheFileName) {
  const std::string missing = path("missing.kvx");
  answerer.fileAnswers = {missing};
  answerer.messageAnswers = {MessageResult::Ok};
  window->Load1->trigger();
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_NE(answerer.messages[0].text.find("missing.kvx"), std::string::npos);

  // A folder that cannot exist: the parent is a regular file.
  WriteWholeFile(path("plain"), "x");
  // Creating a file under a regular file fails, so the save must report the name it could not
  // write.
  answerer.fileAnswers = {path("plain") + "/capture.kvx"};
  answerer.messageAnswers = {MessageResult::Ok};
  window->Save1->trigger();
  ASSERT_EQ(answerer.messages.size(), 2u);
  EXPECT_NE(answerer.messages[1].text.find("capture.kvx"), std::string::npos);
}

TEST_F(FileCommandsTest, ImportChangesNothingUntilAFileIsChosenAndOpened) {
  analyzerState.capture.samples.fill(0x55);
  analyzerState.microsPerRead = 0.5;
  FollowFieldsUntilFirstCapture(analyzerState);
  window->lblNumSamples->setText("unchanged");
  answerer.fileAnswers = {std::nullopt};
  window->Import1->trigger();  // cancelled at its first use
  // Import's dialog asks for the second filter, while Load's asked for the first.
  EXPECT_EQ(answerer.fileRequests[0].filterIndex, 2);
  EXPECT_EQ(analyzerState.capture.samples[0], 0x55);
  EXPECT_EQ(analyzerState.capture.samples[kCaptureBufferSize - 1], 0x55);
  EXPECT_DOUBLE_EQ(static_cast<double>(analyzerState.capture.info.timeBase.samplePeriodUs()), 0.5);
  EXPECT_EQ(window->lblNumSamples->text(), "unchanged");

  // A chosen file that cannot be read as one keeps the capture as well.
  answerer.fileAnswers = {folder.path().toStdString()};
  answerer.messageAnswers = {MessageResult::Ok};
  window->Import1->trigger();
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(analyzerState.capture.samples[0], 0x55);
  EXPECT_DOUBLE_EQ(static_cast<double>(analyzerState.capture.info.timeBase.samplePeriodUs()), 0.5);

  // A chosen file: cleared, read, one millisecond per sample, repainted.
  // (type 2, channel 0, time 1000) and (type 4, channel 0, time 1005)
  const std::string events = path("events.evt");
  // Two 7-byte records; after the import samples 0 to 4 hold 1 and sample 5 onward hold 0.
  const unsigned char records[] = {2, 0, 0, 0xE8, 0x03, 0, 0, 4, 0, 0, 0xED, 0x03, 0, 0};
  WriteWholeFile(events, std::string(reinterpret_cast<const char*>(records), sizeof records));
  answerer.fileAnswers = {events};
  window->Import1->trigger();
  EXPECT_EQ(analyzerState.capture.samples[0], 1);
  EXPECT_EQ(analyzerState.capture.samples[4], 1);
  EXPECT_EQ(analyzerState.capture.samples[5], 0);
  EXPECT_EQ(analyzerState.capture.samples[kCaptureBufferSize - 1], 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(analyzerState.capture.info.timeBase.samplePeriodUs()),
                   1000.0);
  EXPECT_EQ(analyzerState.capture.info.origin, CaptureOrigin::Imported);
  EXPECT_EQ(analyzerState.capture.info.sampleCount, kCaptureBufferSize);
  EXPECT_EQ(window->lblNumSamples->text(), "100.00 ms");
  // The time of the next capture is still the calibration's.
  EXPECT_DOUBLE_EQ(analyzerState.microsPerRead, 0.5);
  // The count stays at the one message from the failed import, so a successful import adds none.
  EXPECT_EQ(answerer.messages.size(), 1u);
}

TEST_F(FileCommandsTest, SaveReplacesAnExistingFileWithoutAsking) {
  QFileDialog save;
  // prepare must set the save mode, the single filter with its suffix, and no overwrite
  // confirmation; the Save below then replaces the file's bytes with the whole buffer.
  window->SaveDialog1->prepare(save);
  EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(save.nameFilters(), QStringList{"Korvalinx files (*.kvx)"});
  EXPECT_EQ(save.defaultSuffix(), "kvx");

  QFileDialog open;
  window->OpenDialog1->prepare(open);
  EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);

  const std::string file = path("old.kvx");
  WriteWholeFile(file, "an older capture");
  analyzerState.capture.samples.fill(0x42);
  answerer.fileAnswers = {file};
  window->Save1->trigger();
  EXPECT_EQ(ReadWholeFile(file), std::string(kCaptureBufferSize, '\x42'));
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(FileCommandsTest, StatsWritesTheReportInTheCurrentFolder) {
  // Samples 0 to 19 alternate 0 and 1 on channel 0 only, so every other channel must report 0
  // changes between the marks.
  for (int i = 0; i < 20; ++i) analyzerState.capture.samples[i] = static_cast<uint8_t>(i & 1);
  analyzerState.mark1 = 2;
  analyzerState.mark2 = 5;
  window->cmdStats->click();
  EXPECT_EQ(ReadWholeFile(path("stat.txt")),
            "Ch[0]: 4 Changes\nCh[1]: 0 Changes\nCh[2]: 0 Changes\nCh[3]: 0 Changes\n"
            "Ch[4]: 0 Changes\nCh[5]: 0 Changes\nCh[6]: 0 Changes\nCh[7]: 0 Changes\n");
}

TEST_F(FileCommandsTest, SettingsPanelAndColours) {
  // A second trigger keeps the panel shown rather than toggling it off.
  window->Settings1->trigger();
  EXPECT_TRUE(window->gbSampleSettings->isVisible());
  window->Settings1->trigger();
  EXPECT_TRUE(window->gbSampleSettings->isVisible());

  // The dialog opens on its own last colour, black at first.
  answerer.colourAnswers = {0x0000FFu, std::nullopt};
  QTest::mouseClick(window->pnlForegroundColor, Qt::LeftButton);
  QTest::mouseClick(window->pnlBackgroundColor, Qt::LeftButton);
  // The background dialog opens on blue, the colour last chosen, and its cancel keeps the
  // background black.
  EXPECT_EQ(answerer.colourRequests, (std::vector<uint32_t>{0x000000u, 0x0000FFu}));
  EXPECT_EQ(window->pnlForegroundColor->color(), 0x0000FFu);
  EXPECT_EQ(window->pnlBackgroundColor->color(), 0x000000u);

  // OK repaints with the new colours first, then hides the panel.
  const QImage before = window->surfaceImage();
  // Attached only now, so just the paints caused by OK are recorded.
  PaintRecorder paints(window->findChild<DisplaySurface*>(), window->gbSampleSettings);
  window->cmdSampleSettingsOK->click();
  EXPECT_FALSE(window->gbSampleSettings->isVisible());
  ASSERT_FALSE(paints.panelVisible.empty()) << "no repaint";
  // The first recorded paint must see the panel still visible, proving the repaint comes before
  // the hide.
  EXPECT_TRUE(paints.panelVisible.front()) << "hidden before the repaint";
  // The surface must lose the green it drew before OK and show red only after it.
  EXPECT_FALSE(Holds(before, Qt::red));
  EXPECT_TRUE(Holds(before, Qt::green));  // lime, the colour before
  EXPECT_TRUE(Holds(window->surfaceImage(), Qt::red));
  EXPECT_FALSE(Holds(window->surfaceImage(), Qt::green));
}

}  // namespace
}  // namespace korvalinx
