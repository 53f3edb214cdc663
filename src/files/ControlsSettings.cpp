/*
 * Loads and saves the window's settings elements in the settings section of a profile file, one
 * key per element, keyed by the element's name. controlsRead asks the file about each element in
 * turn and changes only what the file holds. controlsWrite stores each element's current state and
 * stops at the first write that fails, logging it once. Radio buttons and check boxes are stored
 * as "1" or "0", which ReadChecked reads back through ParseWholeNumber; edits are stored as their
 * text.
 */
#include "files/ControlsSettings.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/NumberParse.h"
#include "files/ProfileFile.h"
#include "files/WriteLog.h"

namespace korvalinx {
namespace {

// A whole number filling the entire value: an optional sign, then decimal
// digits, or "0x"/"0X" and hexadecimal digits, within 32 bits. Anything else,
// trailing characters included, is not a number.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  bool negative = false;
  // A lone sign is taken here and leaves an empty text, which is refused below as not a number.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (HasHexPrefix(text)) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    // HexDigit gives a value below 0 for a character that is no digit, so a stray character ends
    // the parse, as does a hex digit in a decimal value ("1a").
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checked after each digit, so the value is refused as soon as it passes 32 bits: "0xFFFFFFFF"
    // is read, "0x100000000" is not.
    if (value > int64_t{UINT32_MAX}) return std::nullopt;
  }
  return negative ? -value : value;
}

void ReadChecked(const ProfileFile& file, SettingsElement& element) {
  const std::optional<std::string> value = file.read(kSettingsSection, element.name());
  if (!value) return;
  const std::optional<int64_t> number = ParseWholeNumber(*value);
  // A missing key or a value that is not a number leaves the element as it is; any other number
  // sets it, so "2" and "-1" both count as checked and only 0 clears it.
  if (number) element.setChecked(*number != 0);
}

}  // namespace

void controlsRead(const std::vector<SettingsElement*>& owned, const std::string& settingsPath) {
  const ProfileFile file(settingsPath);
  for (size_t i = 0; i < owned.size(); ++i) {
    SettingsElement& element = *owned[i];
    switch (element.kind()) {
      case ElementKind::RadioButton:
        ReadChecked(file, element);
        break;
      case ElementKind::Edit: {
        const std::string current = element.text();
        const std::string text = file.readString(kSettingsSection, element.name(), current);
        // The element's own text is the default, so a missing key leaves the element untouched;
        // only a changed text is set.
        if (text != current) element.setText(text);
        break;
      }
      case ElementKind::CheckBox:
        ReadChecked(file, element);
        break;
      case ElementKind::Other:
        break;
    }
  }
}

void controlsWrite(const std::vector<SettingsElement*>& owned,
                   const std::string& settingsPath) noexcept {
  try {
    ProfileFile file(settingsPath);
    for (SettingsElement* element : owned) {
      FileResult written;
      switch (element->kind()) {
        case ElementKind::RadioButton:
        case ElementKind::CheckBox:
          written =
              file.writeString(kSettingsSection, element->name(), element->isChecked() ? "1" : "0");
          break;
        case ElementKind::Edit:
          written = file.writeString(kSettingsSection, element->name(), element->text());
          break;
        case ElementKind::Other:
          break;
      }
      // The first failed write ends the loop, so the file keeps whatever it held for the elements
      // after it.
      if (!written) {
        WriteLog(kSettingsWriteError);
        return;
      }
    }
  } catch (...) {
    // An element or the allocator may throw; the close of the window must
    // still go on.
    WriteLog(kSettingsWriteError);
  }
}

}  // namespace korvalinx
