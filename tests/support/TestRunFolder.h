#pragma once
// One temporary folder per test run, removed when the run ends: TMPDIR points
// there, so whatever the tests, the toolkit and the program under test put in
// the temporary folder lands inside it. Tests still remove what they make;
// this catches what they cannot: the folders of a death test's child, which
// ends through exit() without its fixture's teardown, and the toolkit's
// runtime folder (made in the run's folder where XDG_RUNTIME_DIR is not set).
// Call it first in main().
//
// A death test's child is this program started again with the run's
// environment: it finds the run's folder there and leaves it to the process
// that made it. Only that process removes it, also when a forked child ends
// through exit().

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace korvalinx::testing {

inline void UseTestRunFolder() {
  static constexpr char kRunFolder[] = "KORVALINX_TEST_RUN_FOLDER";
  // NOLINTNEXTLINE(concurrency-mt-unsafe): main() runs it before any thread
  if (const char* inherited = ::getenv(kRunFolder); inherited != nullptr && *inherited != '\0') {
    return;
  }

  class RunFolder {
   public:
    RunFolder() {
      std::error_code error;
      std::string pattern =
          (std::filesystem::temp_directory_path(error) / "korvalinx-tests-XXXXXX");
      if (error || ::mkdtemp(pattern.data()) == nullptr) {
        return;  // the tests run in TMPDIR as it is
      }
      path_ = pattern;
      // Open to every user, as the temporary folder itself: tests that become
      // another user make and use folders there.
      ::chmod(path_.c_str(), 01777);
      // NOLINTBEGIN(concurrency-mt-unsafe): main() runs it before any thread
      ::setenv("TMPDIR", path_.c_str(), 1);
      ::setenv(kRunFolder, path_.c_str(), 1);
      // The toolkit wants a runtime folder of this user's alone.
      const std::string runtime = path_ + "/runtime";
      if (::getenv("XDG_RUNTIME_DIR") == nullptr && ::mkdir(runtime.c_str(), 0700) == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      }
      // NOLINTEND(concurrency-mt-unsafe)
    }
    ~RunFolder() {
      if (path_.empty() || ::getpid() != owner_) return;
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

   private:
    std::string path_;
    pid_t owner_ = ::getpid();
  };
  static const RunFolder folder;
}

}  // namespace korvalinx::testing
