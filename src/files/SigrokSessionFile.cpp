#include "files/SigrokSessionFile.h"

#include <zip.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "files/AtomicFileWrite.h"

namespace korvalinx {
namespace {

struct Member {
  const char* name;
  std::string_view bytes;
};

// A metadata value on one line: a line break or another control character
// would end it or start a key of its own.
std::string Value(const std::string& name) {
  std::string value = name;
  for (char& c : value)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '_';
  return value;
}

std::string Metadata(uint64_t rate, const ChannelNames& names) {
  std::string text =
      "[device 1]\n"
      "capturefile=logic-1\n"
      "total probes=8\n"
      "samplerate=" +
      std::to_string(rate) +
      " Hz\n"
      "total analog=0\n";
  for (int c = 0; c < kChannelCount; ++c)
    text += "probe" + std::to_string(c + 1) + "=" + Value(names[c]) + "\n";
  text += "unitsize=1\n";
  return text;
}

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// The archive of `members`, built in memory, so that the file itself is
// written in one go; or the library's reason for failing.
std::optional<std::string> Archive(const std::vector<Member>& members, std::string& reason) {
  zip_error_t error;
  zip_error_init(&error);
  Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_t* archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
  if (!archive) {
    reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_error_fini(&error);
  // The buffer must outlive the archive's close, which writes into it.
  zip_source_keep(buffer.get());

  for (const Member& m : members) {
    zip_source_t* data = zip_source_buffer(archive, m.bytes.data(), m.bytes.size(), 0);
    if (!data || zip_file_add(archive, m.name, data, ZIP_FL_ENC_UTF_8) < 0) {
      reason = zip_strerror(archive);
      zip_source_free(data);
      zip_discard(archive);
      return std::nullopt;
    }
  }
  if (zip_close(archive) != 0) {
    reason = zip_strerror(archive);
    zip_discard(archive);
    return std::nullopt;
  }

  std::string bytes;
  zip_source_t* source = buffer.get();
  if (zip_source_open(source) == 0) {
    zip_int64_t size = -1;
    if (zip_source_seek(source, 0, SEEK_END) == 0) size = zip_source_tell(source);
    if (size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<size_t>(size));
      const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
      zip_source_close(source);
      if (read == size) return bytes;
    } else {
      zip_source_close(source);
    }
  }
  reason = zip_error_strerror(zip_source_error(buffer.get()));
  return std::nullopt;
}

std::string RateProblem(double microsPerSample) {
  if (!(microsPerSample > 0) || !std::isfinite(microsPerSample))
    return "the capture has no time base";
  char text[240];
  std::snprintf(text, sizeof text,
                "a sigrok session holds a whole number of samples per second, and this "
                "capture's %.6g per second (%.6g us per sample) is not within 0.1 %% of one. "
                "A VCD file keeps its times",
                1e6 / microsPerSample, microsPerSample);
  return text;
}

}  // namespace

uint64_t SigrokSampleRate(double microsPerSample) {
  if (!(microsPerSample > 0) || !std::isfinite(microsPerSample)) return 0;
  const double rate = 1e6 / microsPerSample;
  if (!(rate < 1e18)) return 0;
  const double whole = std::round(rate);
  if (whole < 1 || std::fabs(whole - rate) > kSigrokRateTolerance * rate) return 0;
  return static_cast<uint64_t>(whole);
}

FileResult WriteSigrokSessionFile(const std::string& path, const uint8_t* samples, int32_t count,
                                  double microsPerSample, const ChannelNames& names) {
  if (count < 1) return FileFailure("write", path, EINVAL, "the capture holds no samples");
  const uint64_t rate = SigrokSampleRate(microsPerSample);
  if (rate == 0) return FileFailure("write", path, EINVAL, RateProblem(microsPerSample));

  const std::string metadata = Metadata(rate, names);
  const std::vector<Member> members{
      {"version", "2"},
      {"metadata", metadata},
      {"logic-1-1",
       std::string_view(reinterpret_cast<const char*>(samples), static_cast<size_t>(count))},
  };
  std::string reason;
  const std::optional<std::string> archive = Archive(members, reason);
  if (!archive) return FileFailure("write", path, EIO, reason);
  return WriteFileAtomically(path, *archive);
}

}  // namespace korvalinx
