/*
 * Connects the time file's text with the disk beside a capture file. Save formats the text with a
 * digest of the samples just saved and writes it atomically. Load reads the text, stopping once it
 * is past kMaxTimeFileText, parses it, checks it against the loaded samples, and reports Absent,
 * Used or Refused, with a message for the user. KeepUnusableTimeFile runs that same Load against
 * the capture file on disk now and renames the time file to a free .bak name only when Load would
 * refuse it.
 */
#include "files/CaptureTimeFile.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "files/AtomicFileWrite.h"
#include "files/CaptureFile.h"
#include "files/CaptureTimeText.h"
#include "files/FileDescriptor.h"
#include "files/RegularFile.h"

namespace korvalinx {
namespace {

// Up to one byte more than a time file may hold, which tells a longer one.
// Read in pieces: most time files are a few hundred bytes.
FileResult ReadTimeText(const std::string& path, std::string& text) {
  text.clear();
  FileDescriptor file;
  if (FileResult opened = OpenRegularFileForReading(path, file); !opened) return opened;
  constexpr size_t kChunk = size_t{64} * 1024;
  // The loop stops once the text is past kMaxTimeFileText, so it holds at most one chunk more than
  // the limit; the parser then refuses anything over the limit.
  while (text.size() <= kMaxTimeFileText) {
    const size_t old = text.size();
    text.resize(old + kChunk);
    size_t got = 0;
    if (ReadUpTo(file.get(), text.data() + old, kChunk, &got) < 0)
      return FileFailure("read", path, errno);
    text.resize(old + got);
    // Fewer bytes than a whole chunk are taken as the end of the file.
    if (got < kChunk) break;
  }
  return {};
}

// Renames `from` to `to` unless `to` exists; false with errno set otherwise.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS is taken to mean the flag or the call is not supported; any other error,
  // EEXIST among them, goes back to the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a name that exists is still never
  // replaced, only no longer atomically so.
  std::error_code error;
  // symlink_status treats a dangling link as a name that exists, and any other failure to look
  // also stops the rename.
  if (std::filesystem::symlink_status(to, error).type() != std::filesystem::file_type::not_found) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string CaptureTimePath(const std::string& capturePath) {
  return capturePath + kCaptureTimeSuffix;
}

FileResult SaveCaptureTimeFile(const std::string& capturePath, const CaptureInfo& capture,
                               const uint8_t* samples, size_t size) {
  // Only the capture file's name, without its folder, goes into the title line.
  const std::string text =
      FormatCaptureTimeText(capture, std::filesystem::path(capturePath).filename().string(),
                            SamplesDigest(samples, size));
  return WriteFileAtomically(CaptureTimePath(capturePath), text);
}

CaptureTimeLoad LoadCaptureTimeFile(const std::string& capturePath, const uint8_t* samples,
                                    size_t loaded) {
  const std::string path = CaptureTimePath(capturePath);
  CaptureTimeLoad result;
  // Builds a Refused result: `reason` alone goes on to KeepUnusableTimeFile, and `problem` adds
  // the path and what the capture falls back to.
  const auto refuse = [&](const std::string& why) {
    result.kind = CaptureTimeLoad::Kind::Refused;
    result.reason = why;
    result.problem = "The time file \"" + path + "\" was not used: " + why +
                     ".\nThe capture's times are those of the present calibration and Divisor."
                     "\nA Save under the same name keeps the time file, renamed with \".bak\" "
                     "added.";
    return result;
  };
  std::string text;
  if (FileResult read = ReadTimeText(path, text); !read) {
    if (read.error == ENOENT) return result;  // a file from before time files
    // Any failure other than a missing file refuses it, with that failure's message as the reason.
    return refuse(read.message);
  }
  const CaptureTimeParse parsed = ParseCaptureTimeText(text);
  if (!parsed.ok) return refuse(parsed.reason);
  // The file's sample count and checksum are compared with the first `loaded` samples only.
  if (const auto misfit = CaptureTimeMisfit(parsed, loaded, SamplesDigest(samples, loaded)))
    return refuse(*misfit);
  result.kind = CaptureTimeLoad::Kind::Used;
  result.capture = parsed.capture;
  // For a used file only the left-out lines are reported; with none, `problem` stays empty.
  if (!parsed.leftOut.empty()) {
    result.problem = "The time file \"" + path +
                     "\" was used for the capture's times, but these lines of it were left "
                     "out (shown as not known):";
    for (const std::string& line : parsed.leftOut) result.problem += "\n" + line;
  }
  return result;
}

KeptTimeFile KeepUnusableTimeFile(const std::string& capturePath) {
  KeptTimeFile kept;
  const std::string path = CaptureTimePath(capturePath);
  std::error_code error;
  // Not even a dangling link is there: nothing is kept, the result stays a success and keptAs
  // stays empty.
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
    return kept;
  // Judged as Load would judge it: against the capture file there now.
  std::vector<uint8_t> samples(kCaptureBufferSize);
  size_t loaded = 0;
  // A capture file that cannot be read counts as holding 0 samples, so a time file that tells of
  // any samples is refused and kept.
  if (!LoadCaptureFile(capturePath, samples.data(), &loaded)) loaded = 0;
  const CaptureTimeLoad time = LoadCaptureTimeFile(capturePath, samples.data(), loaded);
  // Absent and used files stay where they are.
  if (time.kind != CaptureTimeLoad::Kind::Refused) return kept;
  kept.reason = time.reason;
  // Tries .bak, then .bak2 to .bak99, and takes the first free name; an existing backup is never
  // replaced.
  for (int n = 1; n <= 99; ++n) {
    std::string backup = path + ".bak";
    if (n > 1) backup += std::to_string(n);
    if (RenameWithoutReplacing(path, backup)) {
      kept.keptAs = std::move(backup);
      return kept;
    }
    // Only a taken name moves on to the next number; any other error ends the attempt with that
    // failure.
    if (errno != EEXIST) {
      kept.result = FileFailure("rename", path, errno);
      return kept;
    }
  }
  // All 99 names are taken: reported as EEXIST with a message of its own.
  kept.result = FileFailure("rename", path, EEXIST, "\"" + path + ".bak\" to .bak99 all exist");
  return kept;
}

}  // namespace korvalinx
