#pragma once
// A folder standing for the file-system root: the kernel's parport listing
// under proc/sys/dev/parport, written by the test. Removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace korvalinx::testing {

class ParportFixtureTree {
 public:
  const std::filesystem::path& root() const { return folder_.path(); }

  // proc/sys/dev/parport/<folder>/<file> with `text`.
  void write(const std::string& folder, const std::string& file, const std::string& text) const {
    const auto dir = root() / "proc/sys/dev/parport" / folder;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / file) << text;
  }
  // A port as the kernel lists it: base and high base in decimal.
  void addPort(int number, unsigned base) const {
    write("parport" + std::to_string(number), "base-addr",
          std::to_string(base) + "\t" + std::to_string(base + 0x400) + "\n");
  }

 private:
  TempFolder folder_{"parport"};
};

}  // namespace korvalinx::testing
