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

std::string PulseViewMissingMessage() {
  return "PulseView is not installed (there is no program \"pulseview\" on the search path).\n"
         "On Debian or Ubuntu, install it with:\n\n    sudo apt install pulseview";
}

std::string PulseViewFailedMessage(const QString& program) {
  return "PulseView (" + program.toStdString() +
         ") could not be started, or it ended with an error.";
}

}  // namespace

void TMain::Export1Click() {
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
// ends keeps its file.
void TMain::OpenInPulseView1Click() {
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
  const std::string session = folder + "/korvalinx-capture.sr";
  if (const FileResult r = Export(session, ExportFormat::SigrokSession); !r.ok) {
    removeFolder();
    reportFileFailure(r.message);
    return;
  }
  StartProgram(
      program, {QString::fromStdString(session)},
      [program] { ShowMessage(PulseViewFailedMessage(program), "Korvalinx"); }, removeFolder);
}

}  // namespace korvalinx
