/*
 * Fills the capture buffer from an event file. The file is read in 1 MiB blocks, and each block
 * goes to an EventImporter, which turns its fixed-size records into samples in place. The buffer
 * is cleared before the first read.
 */
#include "files/EventFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "core/Capture.h"
#include "files/EventImporter.h"
#include "files/FileDescriptor.h"
#include "files/RegularFile.h"

namespace korvalinx {
namespace {

// Large reads keep the import at the speed of the page cache; records that
// straddle two blocks are joined by the importer.
constexpr size_t kReadBlockSize = size_t{1} << 20;

}  // namespace

EventImportResult ImportEventFile(const std::string& path, uint8_t* samples) {
  EventImportResult outcome;
  FileDescriptor file;
  if (FileResult opened = OpenRegularFileForReading(path, file); !opened) {
    static_cast<FileResult&>(outcome) = std::move(opened);
    return outcome;
  }
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The old samples are gone once the buffer is cleared, so samplesReplaced is set here, before
  // any read can fail. A failure to open returns earlier and leaves the buffer as it was.
  std::fill_n(samples, kCaptureBufferSize, uint8_t{0});
  outcome.samplesReplaced = true;

  const std::unique_ptr<uint8_t[]> block(new uint8_t[kReadBlockSize]);
  EventImporter importer(samples);
  for (;;) {
    size_t got = 0;
    const ssize_t result = ReadUpTo(file.get(), block.get(), kReadBlockSize, &got);
    // errno is taken at once, before feed runs, and the bytes read before a failure are still fed
    // to the importer.
    const int error = errno;
    importer.feed(block.get(), got);
    if (result < 0) {
      static_cast<FileResult&>(outcome) = FileFailure("read", path, error);
      return outcome;
    }
    // A block shorter than asked for is the end of the file.
    if (got < kReadBlockSize) return outcome;
  }
}

}  // namespace korvalinx
