/*
 * Reads a regular file whole into `contents`, growing the string by 64 KiB before each read and
 * cutting it back to the bytes that arrived; on any failure `contents` ends empty.
 */
#include "files/WholeFileRead.h"

#include <fcntl.h>

#include <cerrno>

#include "files/FileDescriptor.h"
#include "files/RegularFile.h"

namespace korvalinx {

FileResult ReadWholeFile(const std::string& path, std::string& contents) {
  contents.clear();
  FileDescriptor file;
  if (FileResult opened = OpenRegularFileForReading(path, file); !opened) return opened;
  constexpr size_t kChunk = size_t{64} * 1024;
  for (;;) {
    const size_t old = contents.size();
    contents.resize(old + kChunk);
    size_t got = 0;
    if (ReadUpTo(file.get(), contents.data() + old, kChunk, &got) < 0) {
      // errno is saved before clear(), which could change it.
      const int error = errno;
      contents.clear();
      return FileFailure("read", path, error);
    }
    contents.resize(old + got);
    if (got < kChunk) return {};
  }
}

}  // namespace korvalinx
