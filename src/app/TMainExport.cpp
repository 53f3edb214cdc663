// File, Export and File, Open in PulseView: the displayed capture with its
// time base, for sigrok, PulseView and the tools that read VCD.

#include <stdlib.h>

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "files/ChannelNames.h"
#include "files/SigrokSessionFile.h"
#include "files/VcdFile.h"
#include "platform/MessageBox.h"
#include "platform/StartProgram.h"

namespace korvalinx {
namespace {

enum class ExportFormat { SigrokSession, Vcd };

bool EndsWith(const std::string& name, const std::string& extension) {
  if (name.size() < extension.size()) return false;
  return std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

// The name's extension decides; a name with another one is written in the
// type chosen in the dialog (1: session, 2: VCD).
ExportFormat FormatFor(const std::string& name, int filterIndex) {
  if (EndsWith(name, ".vcd")) return ExportFormat::Vcd;
  if (EndsWith(name, ".sr")) return ExportFormat::SigrokSession;
  return filterIndex == 2 ? ExportFormat::Vcd : ExportFormat::SigrokSession;
}

// The samples the displayed capture asked for, no more than the buffer.
int32_t ExportedCount() {
  return std::clamp(analyzerState.capture.info.sampleCount, 0, kCaptureBufferSize);
}

double ExportedPeriod() {
  return static_cast<double>(analyzerState.capture.info.timeBase.samplePeriodUs());
}

// Both types keep the capture's holes: VCD shows each, a session holds the
// sample before each through it.
FileResult Export(const std::string& path, ExportFormat format) {
  const Capture& c = analyzerState.capture;
  const ChannelNames names = AnalyzerChannelNames();
  const std::vector<TimingGap>& gaps = c.info.timing.gaps;
  if (format == ExportFormat::Vcd)
    return WriteVcdFile(path, c.samples.data(), ExportedCount(), ExportedPeriod(), gaps, names);
  return WriteSigrokSessionFile(path, c.samples.data(), ExportedCount(), ExportedPeriod(), gaps,
                                names);
}

// Says what was looked for and where: a program outside the search path is
// not found, though it may well be installed.
std::string PulseViewMissingMessage() {
  const QString path = qEnvironmentVariable("PATH");
  return "PulseView was not found: there is no program \"pulseview\" in the folders of the "
         "search path (PATH = " +
         (path.isEmpty() ? std::string("nothing") : path.toStdString()) +
         ").\nIf it is installed elsewhere, add its folder to PATH. On Debian or Ubuntu, "
         "install it with:\n\n    sudo apt install pulseview";
}

// Export and Open in PulseView before any capture would write a buffer of
// zeros that nothing ever took.
bool NothingCaptured() {
  if (analyzerState.capture.info.origin != CaptureOrigin::None) return false;
  ShowMessage("Nothing has been captured yet: there is nothing to export.", "Korvalinx");
  return true;
}

std::string PulseViewFailedMessage(const QString& program) {
  return "PulseView (" + program.toStdString() +
         ") could not be started, or it ended with an error.";
}

}  // namespace

void TMain::Export1Click() {
  if (NothingCaptured()) return;
  if (!ExportDialog1->Execute()) return;
  const std::string& path = ExportDialog1->fileName;
  const ExportFormat format = FormatFor(path, ExportDialog1->filterIndex);
  const FileResult r = Export(path, format);
  if (!r.ok) {
    reportFileFailure(r.message);
    return;
  }
  // What a session cannot show, said once it is written.
  if (format == ExportFormat::SigrokSession) {
    const std::string note = SigrokHeldSamplesNote(ExportedCount(), ExportedPeriod(),
                                                   analyzerState.capture.info.timing.gaps);
    if (!note.empty()) ShowMessage(note, "Korvalinx");
  }
}

// The session goes to a folder of its own in the temporary folder, which
// only this user may enter; it is removed when PulseView ends (PulseView
// has read the file long before). A PulseView still open when this program
// ends keeps its file. A capture that a session cannot hold goes as VCD,
// which PulseView reads when told its format ("-i file -I vcd").
void TMain::OpenInPulseView1Click() {
  if (NothingCaptured()) return;
  const QString program = QStandardPaths::findExecutable("pulseview");
  if (program.isEmpty()) {
    ShowMessage(PulseViewMissingMessage(), "Korvalinx");
    return;
  }
  std::string folder = QDir::tempPath().toStdString() + "/korvalinx-pulseview-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    reportFileFailure(FileFailure("create", folder, errno).message);
    return;
  }
  auto removeFolder = [folder] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  };
  // A session it would refuse (a rate it cannot state, or more held samples
  // than it may hold) goes as VCD.
  const double period = ExportedPeriod();
  const bool asSession =
      SigrokSampleRate(period) != 0 &&
      ExportedCount() +
              SigrokHeldSamples(ExportedCount(), period, analyzerState.capture.info.timing.gaps) <=
          kSigrokMostSamples;
  const std::string file =
      folder + (asSession ? "/korvalinx-capture.sr" : "/korvalinx-capture.vcd");
  if (const FileResult r =
          Export(file, asSession ? ExportFormat::SigrokSession : ExportFormat::Vcd);
      !r.ok) {
    removeFolder();
    reportFileFailure(r.message);
    return;
  }
  QStringList arguments{QString::fromStdString(file)};
  if (!asSession) arguments = {"-i", QString::fromStdString(file), "-I", "vcd"};
  StartProgram(
      program, arguments, [program] { ShowMessage(PulseViewFailedMessage(program), "Korvalinx"); },
      removeFolder);
}

}  // namespace korvalinx
