// File, Export and File, Open in PulseView: the displayed capture leaves
// with its own time base and only the samples it asked for.

#include <sys/stat.h>
#include <zip.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "app/WindowFixture.h"
#include "files/SigrokSessionFile.h"
#include "files/VcdFile.h"
#include "platform/InputHold.h"

namespace korvalinx {
namespace {

namespace fs = std::filesystem;

// A member of a zip archive, read back with libzip ("" when it is missing).
std::string ZipMember(const std::string& path, const char* name) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {};
  std::string bytes;
  zip_stat_t st;
  if (zip_stat(archive, name, 0, &st) == 0) {
    bytes.resize(st.size);
    if (zip_file_t* file = zip_fopen(archive, name, 0)) {
      zip_fread(file, bytes.data(), st.size);
      zip_fclose(file);
    }
  }
  zip_close(archive);
  return bytes;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The displayed capture as a load or an import leaves it: its time base and
// sample count, nothing else known.
void SetExported(double microsPerSample, int32_t count) {
  analyzerState.capture.info = CaptureInfo{};
  analyzerState.capture.info.origin = CaptureOrigin::Loaded;
  analyzerState.capture.info.timeBase = {microsPerSample, 0};
  analyzerState.capture.info.sampleCount = count;
}

class ExportCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int i = 0; i < kCaptureBufferSize; ++i)
      analyzerState.capture.samples[i] = static_cast<uint8_t>((i / 7) ^ (i >> 11));
    // A capture of 500 samples at divisor 2 of a 0.6666 us read; the
    // fields say something else, which must not matter.
    analyzerState.capture.info.origin = CaptureOrigin::Sampled;
    analyzerState.capture.info.timeBase = {0.6666 * 3, 0};
    analyzerState.capture.info.sampleCount = 500;
    analyzerState.microsPerRead = 5;
    analyzerState.divisor = 9;
    open();
    window->txtSamplesize->setText("2000");
  }
  std::string captured(int32_t count) const {
    return std::string(reinterpret_cast<const char*>(analyzerState.capture.samples.data()), count);
  }
};

TEST_F(ExportCommandsTest, WritesTheDisplayedCaptureAsTheTypeItsNameOrTheDialogChooses) {
  const std::string vcd500 =
      VcdText(analyzerState.capture.samples.data(), 500, 0.6666 * 3, AnalyzerChannelNames());
  ASSERT_FALSE(vcd500.empty());

  answerer.fileAnswers = {path("capture.sr"), path("capture.VCD")};
  window->Export1->trigger();
  window->Export1->trigger();
  ASSERT_EQ(answerer.fileRequests.size(), 2u);
  EXPECT_EQ(answerer.fileRequests[0].kind, FileDialogKind::Save);
  EXPECT_EQ(answerer.fileRequests[0].filter, "sigrok session files|*.sr|VCD files|*.vcd");
  EXPECT_EQ(ZipMember(path("capture.sr"), "logic-1-1"), captured(500));
  EXPECT_TRUE(Holds(ZipMember(path("capture.sr"), "metadata"), "\nsamplerate=500050 Hz\n"));
  EXPECT_EQ(ReadWholeFile(path("capture.VCD")), vcd500);

  // A name of neither type is written as the type chosen in the dialog.
  window->ExportDialog1->filterIndex = 2;
  answerer.fileAnswers = {path("capture.txt")};
  window->Export1->trigger();
  EXPECT_EQ(ReadWholeFile(path("capture.txt")), vcd500);
  window->ExportDialog1->filterIndex = 1;
  answerer.fileAnswers = {path("capture.bin")};
  window->Export1->trigger();
  EXPECT_EQ(ZipMember(path("capture.bin"), "logic-1-1"), captured(500));

  // A loaded or imported capture: the whole buffer, at its own time base.
  SetExported(1000.0, kCaptureBufferSize);
  answerer.fileAnswers = {path("import.sr")};
  window->Export1->trigger();
  EXPECT_EQ(ZipMember(path("import.sr"), "logic-1-1"), captured(kCaptureBufferSize));
  EXPECT_TRUE(Holds(ZipMember(path("import.sr"), "metadata"), "\nsamplerate=1000 Hz\n"));
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(ExportCommandsTest, HolesGoOutInBothTypesAndTheSessionSaysWhatItCannotShow) {
  // 3 ms lost before sample 100, 0.5 ms before sample 400.
  const std::vector<TimingGap> gaps{{100, 3000.0}, {400, 500.0}};
  analyzerState.capture.info.timing.gaps = gaps;
  const double period = 0.6666 * 3;
  const int64_t held = SigrokHeldSamples(500, period, gaps);
  EXPECT_EQ(held, 1750);  // 3.5 ms at 500050 Hz

  answerer.fileAnswers = {path("holes.sr"), path("holes.vcd")};
  answerer.messageAnswers = {MessageResult::Ok};
  window->Export1->trigger();
  EXPECT_EQ(ZipMember(path("holes.sr"), "logic-1-1").size(), 2u * (500 + held));
  EXPECT_TRUE(Holds(ZipMember(path("holes.sr"), "metadata"), "\nprobe9=held\n"));
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(answerer.messages[0].text, SigrokHeldSamplesNote(500, period, gaps));
  EXPECT_TRUE(Holds(answerer.messages[0].text, "2 holes (3.50 ms in all)"));

  // VCD shows them as they are: nothing to say.
  window->Export1->trigger();
  EXPECT_EQ(ReadWholeFile(path("holes.vcd")), VcdText(analyzerState.capture.samples.data(), 500,
                                                      period, gaps, AnalyzerChannelNames()));
  EXPECT_TRUE(Holds(ReadWholeFile(path("holes.vcd")), "\nxa\n"));
  EXPECT_EQ(answerer.messages.size(), 1u);

  // Holes longer than a session holds: refused, pointing to VCD, which
  // still takes them.
  analyzerState.capture.info.timing.gaps = {{100, 40e6}};  // 20 million held
  answerer.fileAnswers = {path("long.sr"), path("long.vcd")};
  answerer.messageAnswers = {MessageResult::Ok};
  window->Export1->trigger();
  ASSERT_EQ(answerer.messages.size(), 2u);
  EXPECT_TRUE(Holds(answerer.messages[1].text, "\"" + path("long.sr") + "\""));
  EXPECT_TRUE(Holds(answerer.messages[1].text, "VCD")) << answerer.messages[1].text;
  EXPECT_FALSE(fs::exists(path("long.sr")));
  window->Export1->trigger();
  EXPECT_TRUE(fs::exists(path("long.vcd")));
  EXPECT_EQ(answerer.messages.size(), 2u);
}

TEST_F(ExportCommandsTest, AFailureIsToldByNameAndReasonAndACancelWritesNothing) {
  answerer.fileAnswers = {std::nullopt};
  window->Export1->trigger();
  EXPECT_TRUE(answerer.messages.empty());

  struct Case {
    const char* what;
    std::string file;
    double microsPerSample;
    int32_t count;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder that does not exist", path("missing/capture.vcd"), 0.6666, 500,
       "No such file or directory"},
      {"a rate sigrok cannot state", path("slow.sr"), 6000, 500, "VCD"},
      {"a capture of no samples", path("none.sr"), 0.6666, 0, "no samples"},
  };
  for (const Case& c : cases) {
    SetExported(c.microsPerSample, c.count);
    answerer.messages.clear();
    answerer.fileAnswers = {c.file};
    answerer.messageAnswers = {MessageResult::Ok};
    window->Export1->trigger();
    ASSERT_EQ(answerer.messages.size(), 1u) << c.what;
    EXPECT_TRUE(Holds(answerer.messages[0].text, "\"" + c.file + "\"")) << c.what;
    EXPECT_TRUE(Holds(answerer.messages[0].text, c.reason)) << answerer.messages[0].text;
    EXPECT_FALSE(fs::exists(c.file)) << c.what;
  }
  // The slow capture goes out as VCD.
  SetExported(6000, 500);
  answerer.fileAnswers = {path("slow.vcd")};
  window->Export1->trigger();
  EXPECT_TRUE(fs::exists(path("slow.vcd")));
  EXPECT_EQ(answerer.messages.size(), 1u);
}

TEST_F(ExportCommandsTest, TheDialogAddsTheExtensionOfTheTypeChosen) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  window->ExportDialog1->prepare(dialog);
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog.nameFilters(),
            QStringList({"sigrok session files (*.sr)", "VCD files (*.vcd)"}));
  EXPECT_EQ(dialog.defaultSuffix(), "sr");
  // The user picks the second type in the dialog's type list.
  auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(dialog.selectedNameFilter(), "VCD files (*.vcd)");
  EXPECT_EQ(dialog.defaultSuffix(), "vcd");
  QTest::keyClick(types, Qt::Key_Up);
  EXPECT_EQ(dialog.defaultSuffix(), "sr");

  // Opened again after a VCD export, it starts on that type.
  window->ExportDialog1->filterIndex = 2;
  QFileDialog again;
  window->ExportDialog1->prepare(again);
  EXPECT_EQ(again.defaultSuffix(), "vcd");
}

TEST_F(ExportCommandsTest, TheFileMenuReachesExportAndPulseViewFromTheKeyboard) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->pnlAuthor->setVisible(false);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_TRUE(window->File1->isVisible());
  // Load, Import, Save, Export
  for (int i = 0; i < 3; ++i) QTest::keyClick(window->File1, Qt::Key_Down);
  EXPECT_EQ(window->File1->activeAction(), window->Export1);
  answerer.fileAnswers = {path("keyed.vcd")};
  QTest::keyClick(window->File1, Qt::Key_Return);
  EXPECT_EQ(answerer.fileRequests.size(), 1u);
  EXPECT_TRUE(fs::exists(path("keyed.vcd")));
}

// PulseView is looked for on the search path; a script in its place records
// what it is given.
class PulseViewTest : public ExportCommandsTest {
 protected:
  void SetUp() override {
    ExportCommandsTest::SetUp();
    savedPath = qgetenv("PATH");
    savedTemp = qgetenv("TMPDIR");
    fs::create_directories(path("bin"));
    fs::create_directories(path("tmp"));
    qputenv("PATH", QByteArray::fromStdString(path("bin")));
    qputenv("TMPDIR", QByteArray::fromStdString(path("tmp")));
  }
  void TearDown() override {
    qputenv("PATH", savedPath);
    if (savedTemp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", savedTemp);
    ExportCommandsTest::TearDown();
  }
  // A `pulseview` that keeps its arguments and a copy of the file it is
  // given, then runs `body`.
  void FakePulseView(const std::string& body) {
    const std::string script = path("bin/pulseview");
    WriteWholeFile(script, "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > '" +
                               path("args") + "'\nif [ \"$1\" = -i ]; then cp \"$2\" '" +
                               path("copy.vcd") + "'; else cp \"$1\" '" + path("copy.sr") +
                               "'; fi\n" + body + "\n");
    ::chmod(script.c_str(), 0755);
  }
  bool TempIsEmpty() const { return fs::is_empty(path("tmp")); }

  QByteArray savedPath;
  QByteArray savedTemp;
};

TEST_F(PulseViewTest, StartsPulseViewOnASessionOfTheCaptureAndRemovesItAfterwards) {
  FakePulseView("exit 0");
  window->OpenInPulseView1->trigger();
  EXPECT_FALSE(TempIsEmpty()) << "the session is written before PulseView starts";
  // Once PulseView is over, its file goes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return TempIsEmpty(); }, 10000));
  // The one argument was the session, in a folder of its own in the
  // temporary folder.
  const std::string args = ReadWholeFile(path("args"));
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.find('\n'), args.size() - 1) << args;
  const fs::path session = args.substr(0, args.size() - 1);
  EXPECT_EQ(session.filename(), "korvalinx-capture.sr");
  EXPECT_EQ(session.parent_path().parent_path(), fs::path(path("tmp")));
  EXPECT_EQ(ZipMember(path("copy.sr"), "logic-1-1"), captured(500));
  EXPECT_TRUE(Holds(ZipMember(path("copy.sr"), "metadata"), "\nsamplerate=500050 Hz\n"));
  QTest::qWait(200);  // time for a report that must not come
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(PulseViewTest, APulseViewThatFailsIsReported) {
  FakePulseView("exit 3");
  answerer.messageAnswers = {MessageResult::Ok};
  window->OpenInPulseView1->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.messages.empty(); }, 10000));
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_TRUE(Holds(answerer.messages[0].text, path("bin/pulseview"))) << answerer.messages[0].text;
  EXPECT_TRUE(QTest::qWaitFor([&] { return TempIsEmpty(); }, 10000));
}

TEST_F(PulseViewTest, AFailureWhileACaptureHoldsTheInputIsToldAfterIt) {
  FakePulseView("exit 3");
  answerer.messageAnswers = {MessageResult::Ok};
  {
    window->OpenInPulseView1->trigger();
    InputHold hold({window, {}, {}});
    // PulseView is over (its folder is gone) while the capture runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TempIsEmpty(); }, 10000));
    QTest::qWait(100);
    EXPECT_TRUE(answerer.messages.empty()) << "a box the user cannot answer yet";
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.messages.empty(); }, 10000));
  EXPECT_EQ(answerer.messages.size(), 1u);
}

TEST_F(PulseViewTest, PulseViewShowsTheHolesAsTheExportedSessionDoes) {
  FakePulseView("exit 0");
  const std::vector<TimingGap> gaps{{100, 3000.0}};
  analyzerState.capture.info.timing.gaps = gaps;
  window->OpenInPulseView1->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return TempIsEmpty(); }, 10000));
  const int64_t held = SigrokHeldSamples(500, 0.6666 * 3, gaps);
  EXPECT_GT(held, 0);
  EXPECT_EQ(ZipMember(path("copy.sr"), "logic-1-1").size(), 2u * (500 + held));
  EXPECT_TRUE(Holds(ZipMember(path("copy.sr"), "metadata"), "\nprobe9=held\n"));
  // The channel says it in PulseView; no box stands in its way.
  QTest::qWait(200);
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(PulseViewTest, WithoutPulseViewSaysWhereItWasLookedForAndHowToGetIt) {
  answerer.messageAnswers = {MessageResult::Ok};
  window->OpenInPulseView1->trigger();
  ASSERT_EQ(answerer.messages.size(), 1u);
  const std::string& told = answerer.messages[0].text;
  EXPECT_TRUE(Holds(told, "sudo apt install pulseview")) << told;
  // Only the search path was looked at: it may be installed elsewhere.
  EXPECT_TRUE(Holds(told, "\"pulseview\"")) << told;
  EXPECT_TRUE(Holds(told, "(PATH = " + path("bin") + ")")) << told;
  EXPECT_FALSE(Holds(told, "not installed")) << told;
  EXPECT_TRUE(TempIsEmpty());
}

// A time base that a session cannot state goes to PulseView as VCD, which
// it reads when told the format.
TEST_F(PulseViewTest, ACaptureASessionCannotHoldGoesAsVcd) {
  FakePulseView("exit 0");
  analyzerState.capture.info.timeBase = {6000, 0};
  window->OpenInPulseView1->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(path("args")) && TempIsEmpty(); }, 10000));
  const std::string args = ReadWholeFile(path("args"));
  const std::string vcd = args.substr(3, args.find('\n', 3) - 3);
  EXPECT_EQ(args, "-i\n" + vcd + "\n-I\nvcd\n");
  EXPECT_EQ(fs::path(vcd).filename(), "korvalinx-capture.vcd");
  EXPECT_EQ(fs::path(vcd).parent_path().parent_path(), fs::path(path("tmp")));
  EXPECT_EQ(ReadWholeFile(path("copy.vcd")),
            VcdText(analyzerState.capture.samples.data(), 500, 6000, AnalyzerChannelNames()));
  QTest::qWait(200);  // time for a report that must not come
  EXPECT_TRUE(answerer.messages.empty());
}

// Before any capture the buffer holds nothing that was taken: Export and
// Open in PulseView say so and write nothing.
TEST_F(PulseViewTest, BeforeAnyCaptureNothingIsExported) {
  FakePulseView("exit 0");
  analyzerState.capture.info = CaptureInfo{};
  ASSERT_EQ(analyzerState.capture.info.origin, CaptureOrigin::None);
  answerer.messageAnswers = {MessageResult::Ok, MessageResult::Ok};
  answerer.fileAnswers = {path("none.vcd")};
  window->Export1->trigger();
  window->OpenInPulseView1->trigger();
  ASSERT_EQ(answerer.messages.size(), 2u);
  for (const auto& message : answerer.messages)
    EXPECT_TRUE(Holds(message.text, "Nothing has been captured yet")) << message.text;
  EXPECT_TRUE(answerer.fileRequests.empty()) << "the dialog was shown";
  EXPECT_FALSE(fs::exists(path("none.vcd")));
  EXPECT_TRUE(TempIsEmpty());
  QTest::qWait(200);
  EXPECT_FALSE(fs::exists(path("args"))) << "PulseView was started";

  // A load is a capture to export.
  const std::string file = path("loaded.kvx");
  WriteWholeFile(file, "abc");
  answerer.fileAnswers = {file, path("loaded.vcd")};
  window->Load1->trigger();
  window->Export1->trigger();
  EXPECT_TRUE(fs::exists(path("loaded.vcd")));
  EXPECT_EQ(answerer.messages.size(), 2u);
}

}  // namespace
}  // namespace korvalinx
