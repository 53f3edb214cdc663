#include "files/CaptureTimeFile.h"

#include <cerrno>
#include <filesystem>

#include "files/AtomicFileWrite.h"
#include "files/CaptureTimeText.h"
#include "files/FileDescriptor.h"
#include "files/RegularFile.h"

namespace korvalinx {

std::string CaptureTimePath(const std::string& capturePath) {
  return capturePath + kCaptureTimeSuffix;
}

FileResult SaveCaptureTimeFile(const std::string& capturePath, const CaptureInfo& capture,
                               const uint8_t* samples, size_t size) {
  const std::string text =
      FormatCaptureTimeText(capture, std::filesystem::path(capturePath).filename().string(),
                            SamplesDigest(samples, size));
  return WriteFileAtomically(CaptureTimePath(capturePath), text);
}

CaptureTimeLoad LoadCaptureTimeFile(const std::string& capturePath, const uint8_t* samples,
                                    size_t loaded) {
  const std::string path = CaptureTimePath(capturePath);
  CaptureTimeLoad result;
  const auto refuse = [&](const std::string& why) {
    result.kind = CaptureTimeLoad::Kind::Refused;
    result.problem = "The time file \"" + path + "\" was not used: " + why +
                     ".\nThe capture's times are those of the present calibration and Divisor.";
    return result;
  };
  FileDescriptor file;
  if (FileResult opened = OpenRegularFileForReading(path, file); !opened) {
    if (opened.error == ENOENT) return result;  // a file from before time files
    return refuse(opened.message);
  }
  // One byte more than a time file may hold tells a longer one.
  std::string text(kMaxTimeFileText + 1, '\0');
  size_t got = 0;
  if (ReadUpTo(file.get(), text.data(), text.size(), &got) < 0)
    return refuse(FileFailure("read", path, errno).message);
  text.resize(got);
  const CaptureTimeParse parsed = ParseCaptureTimeText(text);
  if (!parsed.ok) return refuse(parsed.reason);
  if (const auto misfit = CaptureTimeMisfit(parsed, loaded, SamplesDigest(samples, loaded)))
    return refuse(*misfit);
  result.kind = CaptureTimeLoad::Kind::Used;
  result.capture = parsed.capture;
  return result;
}

}  // namespace korvalinx
