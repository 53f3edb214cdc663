// The window's open and close sequences, and File, Exit.

#include "app/PortModeAtExit.h"
#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "core/Divisor.h"
#include "files/ControlsSettings.h"
#include "files/SettingsPlace.h"
#include "port/PortMode.h"
#include "port/permission/PortPermission.h"

namespace korvalinx {

std::vector<SettingsElement*> TMain::settingsElements() {
  std::vector<SettingsElement*> elements;
  for (const auto& e : settingsAdapters_) elements.push_back(e.get());
  return elements;
}

void TMain::FormCreate() {
  // A ticked box restored from the settings must not ask the first-use
  // question: its click handler is detached meanwhile.
  chkContinousSample->setOnClick(nullptr);
  controlsRead(settingsElements(), options_.settingsPath);
  chkContinousSample->setOnClick([this] { chkContinousSampleClick(); });
  InitView();
  UpdateDivisorFromText(analyzerState, txtRate->text().toStdString());
  tmrAuthor->setEnabled(true);
  SetInputMode(analyzerState.portBase);  // at the port base the restored settings gave
  tmrContinousSample->setEnabled(true);
  lblBuild->setText(KORVALINX_VERSION);
  lblBuild->adjustSize();
}

void TMain::FormClose() {
  DisarmPortRestoreAtExit();  // restored here, once
  RestorePortMode(analyzerState.portBase);
  MakeSettingsFolder(options_.settingsPath);  // the user's configuration folder may be new
  controlsWrite(settingsElements(), options_.settingsPath);
  if (IsWinNT()) ShutdownDriver();
}

void TMain::Exit1Click() {
  // At once: no close sequence, so the port stays in input mode and the
  // settings file is not written.
  DisarmPortRestoreAtExit();
  if (options_.exitProcess)
    options_.exitProcess();
  else
    // The window's input waits while a capture runs off its thread, so no
    // capture is running when this handler is.
    std::exit(0);  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace korvalinx
