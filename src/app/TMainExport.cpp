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

FileResult Export(const std::string& path, ExportFormat format) {
  const Capture& c = analyzerState.capture;
  const ChannelNames names = AnalyzerChannelNames();
  const auto period = static_cast<double>(c.info.timeBase.samplePeriodUs());
  if (format == ExportFormat::Vcd)
    return WriteVcdFile(path, c.samples.data(), ExportedCount(), period, names);
  return WriteSigrokSessionFile(path, c.samples.data(), ExportedCount(), period, names);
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
  const FileResult r = Export(path, FormatFor(path, ExportDialog1->filterIndex));
  if (!r.ok) reportFileFailure(r.message);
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
