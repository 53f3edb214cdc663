#include "app/SettingsPortBase.h"

#include <cstdlib>

#include "files/ControlsSettings.h"
#include "files/ProfileFile.h"
#include "port/PortText.h"

namespace korvalinx {

std::string ConfigFolderFromEnvironment() {
  // Read once at start, in main, before any thread exists.
  const char* configHome = std::getenv("XDG_CONFIG_HOME");  // NOLINT(concurrency-mt-unsafe)
  if (configHome != nullptr && configHome[0] == '/') return configHome;
  const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe): as above
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

std::optional<std::uint16_t> SettingsPortBase(const std::string& settingsPath) {
  const std::optional<std::string> text =
      ProfileFile(settingsPath).read(kSettingsSection, "txtInputPort");
  if (!text) return std::nullopt;
  // A text without a number keeps the initial base, which is granted anyway.
  return static_cast<std::uint16_t>(PortBaseFromText(*text, 0x378));
}

}  // namespace korvalinx
