/*
 * Reads a leading decimal or hex number from text: white space, an optional sign, then digits,
 * stopping at the first other character. The decimal reader saturates to the int32 range, while
 * the hex reader keeps the low 32 bits and negates modulo 2^32.
 */
#include "core/NumberParse.h"

#include <cstdint>

namespace korvalinx {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips leading white space and one optional sign; true for a minus.
bool SkipSpaceAndSign(std::string_view text, size_t& i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  // A lone sign is consumed and leaves no digits, so ParseDecimal gives 0 and ParseHex gives no
  // value.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
  return false;
}

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool HasHexPrefix(std::string_view text) {
  // A hex digit must follow, so "0x" alone or "0xg" is not a prefix.
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
         HexDigit(text[2]) >= 0;
}

int32_t ParseDecimal(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Clamping at 2^31 instead of INT32_MAX lets a minus reach INT32_MIN: "-99999999999" gives
    // -2147483648, and "99999999999" gives 2147483647.
    if (value > kLimit) value = kLimit;  // saturate, keep reading digits
    ++i;
  }
  if (negative) return static_cast<int32_t>(-value);  // -2^31 at most
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

std::optional<uint32_t> ParseHex(std::string_view text) {
  size_t i = 0;
  const bool negative = SkipSpaceAndSign(text, i);
  // Without a hex digit after "0x" the "0" alone is the number.
  if (HasHexPrefix(text.substr(i))) i += 2;
  uint32_t value = 0;
  bool any = false;
  while (i < text.size() && HexDigit(text[i]) >= 0) {
    // The shift drops any digits beyond the last eight, so "0x123456789" keeps 0x23456789.
    value = (value << 4) | static_cast<uint32_t>(HexDigit(text[i]));
    any = true;
    ++i;
  }
  // Text with no hex digit, such as empty text, a lone sign or letters, gives no value.
  if (!any) return std::nullopt;
  // A minus negates modulo 2^32, so "-1" gives 0xFFFFFFFF.
  return negative ? static_cast<uint32_t>(0u - value) : value;
}

}  // namespace korvalinx
