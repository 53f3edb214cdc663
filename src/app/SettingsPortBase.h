#pragma once
// The port base that the settings file will restore, read before the toolkit
// starts, so that direct port access can cover it.

#include <cstdint>
#include <optional>
#include <string>

namespace korvalinx {

// The user's configuration folder as the environment gives it:
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty
// when neither is known.
std::string ConfigFolderFromEnvironment();

// The base that txtInputPort's text in the settings file at `settingsPath`
// gives, read as its change handler reads it; nothing when the file or the
// key is missing.
std::optional<std::uint16_t> SettingsPortBase(const std::string& settingsPath);

}  // namespace korvalinx
