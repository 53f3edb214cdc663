// The window's small commands and the file commands.

#include <QCoreApplication>
#include <QDir>
#include <optional>

#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "files/CaptureFile.h"
#include "files/CaptureTimeFile.h"
#include "files/EventFile.h"
#include "files/TransitionReport.h"
#include "platform/HelpFile.h"
#include "platform/MessageBox.h"

namespace korvalinx {

void TMain::Settings1Click() {
  gbSampleSettings->setVisible(true);
}

void TMain::cmdSampleSettingsOKClick() {
  Repaint();
  gbSampleSettings->setVisible(false);
}

void TMain::chooseColour(ColorPanel* panel) {
  // The dialog opens on its own last colour, not on the panel's.
  if (ColorDialog1->Execute()) panel->setColor(ColorDialog1->color);
}

void TMain::pnlForegroundColorClick() {
  chooseColour(pnlForegroundColor);
}
void TMain::pnlBackgroundColorClick() {
  chooseColour(pnlBackgroundColor);
}

// The help text is looked for beyond the current folder, and a help that
// cannot be shown says so: an installed program is seldom started from the
// folder of its help text, and a silent menu item looks broken.
void TMain::Help2Click() {
  const std::string programFolder = options_.programFolder.empty()
                                        ? QCoreApplication::applicationDirPath().toStdString()
                                        : options_.programFolder;
  const std::optional<std::string> help =
      FindHelpFile(HelpFilePlaces(QDir::currentPath().toStdString(), programFolder));
  if (!help) {
    ShowMessage(HelpNotFoundMessage(), "Korvalinx");
    return;
  }
  OpenInTextEditor(*help,
                   [path = *help] { ShowMessage(HelpCannotOpenMessage(path), "Korvalinx"); });
}

void TMain::reportFileFailure(const std::string& message) {
  ShowMessage(message, "Korvalinx");
}

// A cancelled dialog is told apart by its result, never by the name it
// still holds from an earlier use: a cancel reads and writes nothing.

void TMain::Save1Click() {
  if (!SaveDialog1->Execute()) return;
  const std::string& file = SaveDialog1->fileName;
  const AnalyzerState& s = analyzerState;
  // A time file beside it that Load refused still holds what its user had
  // (the true period, trigger and time): it is kept under another name, and
  // when it cannot be, nothing is saved.
  const KeptTimeFile kept = KeepUnusableTimeFile(file);
  if (!kept.result) {
    reportFileFailure(kept.result.message +
                      "\nThe time file beside the capture file could not be kept, so nothing "
                      "was saved.");
    return;
  }
  FileResult r = SaveCaptureFile(file, s.capture.samples.data());
  // The time base goes beside the dump, which stays as other programs read
  // it; only a saved dump gets one.
  if (r)
    r = SaveCaptureTimeFile(file, s.capture.info, s.capture.samples.data(), kCaptureBufferSize);
  if (!kept.keptAs.empty())
    ShowMessage("The time file \"" + CaptureTimePath(file) + "\" could not be used (" +
                    kept.reason + "), so it was kept as \"" + kept.keptAs +
                    "\" before the capture was saved.",
                "Korvalinx");
  if (!r) reportFileFailure(r.message);
}

void TMain::Load1Click() {
  OpenDialog1->filterIndex = 1;
  if (OpenDialog1->Execute()) {
    AnalyzerState& s = analyzerState;
    const std::string& file = OpenDialog1->fileName;
    size_t loaded = 0;
    const FileResult r = LoadCaptureFile(file, s.capture.samples.data(), &loaded);
    if (!r) {
      reportFileFailure(r.message);
    } else {
      // The loaded capture's time: the one saved beside it, or, for a file
      // without one (or with one that cannot be used), that of the present
      // calibration and Divisor, fixed from now on. Either way it holds no
      // more samples than the file did; the buffer past them keeps what it
      // showed, as after a capture of fewer samples.
      const CaptureTimeLoad time = LoadCaptureTimeFile(file, s.capture.samples.data(), loaded);
      if (time.kind == CaptureTimeLoad::Kind::Used) {
        s.capture.info = time.capture;
      } else {
        s.capture.info = CaptureInfo{};
        s.capture.info.origin = CaptureOrigin::Loaded;
        s.capture.info.timeBase = s.nextTimeBase();
        s.capture.info.sampleCount = static_cast<int32_t>(loaded);
      }
      if (!time.problem.empty()) reportFileFailure(time.problem);
    }
  }
  Repaint();
}

void TMain::Import1Click() {
  // Nothing changes until a file is chosen and opened: a cancel keeps an
  // unsaved capture and its time base.
  OpenDialog1->filterIndex = 2;
  if (!OpenDialog1->Execute()) return;
  AnalyzerState& s = analyzerState;
  const EventImportResult r = ImportEventFile(OpenDialog1->fileName, s.capture.samples.data());
  if (!r.ok) reportFileFailure(r.message);
  if (!r.samplesReplaced) return;
  // One time unit of an event file is one millisecond. That is the imported
  // capture's time only: the next capture is timed by the calibration.
  s.capture.info = CaptureInfo{};
  s.capture.info.origin = CaptureOrigin::Imported;
  s.capture.info.timeBase = {1000.0, 0};
  Repaint();
}

void TMain::cmdStatsClick() {
  const AnalyzerState& s = analyzerState;
  const FileResult r =
      WriteTransitionReport("stat.txt", s.capture.samples.data(), s.mark1, s.mark2);
  if (!r.ok) reportFileFailure(r.message);
}

}  // namespace korvalinx
