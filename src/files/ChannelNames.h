#pragma once
// The names an export gives the eight channels: "Ch1" for bit 0 (channel 1,
// data line 0) up to "Ch8" for bit 7, numbered as the window and the trigger
// field number them.

#include <array>
#include <string>

namespace korvalinx {

inline constexpr int kChannelCount = 8;

using ChannelNames = std::array<std::string, kChannelCount>;

inline ChannelNames AnalyzerChannelNames() {
  ChannelNames names;
  for (int i = 0; i < kChannelCount; ++i) names[i] = "Ch" + std::to_string(i + 1);
  return names;
}

}  // namespace korvalinx
