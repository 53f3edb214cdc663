/*
 * Tests the raw capture file: SaveCaptureFile writes exactly kCaptureBufferSize sample bytes over
 * any older file, and LoadCaptureFile copies up to that many back into a caller's buffer. The
 * buffers are filled with a pattern first, so any byte a load touched, or should have touched,
 * shows up. A failure must return a message that names the path and the system's reason. It must
 * also leave the buffer unchanged and leave no stray file in the folder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/AnalyzerState.h"
#include "files/CaptureFile.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

// Byte i is i*31 + seed + (i>>8), cut to 8 bits. i*31 alone repeats every 256 bytes, and the i>>8
// term shifts each 256-byte block, so a block copied to the wrong place is noticed.
std::vector<uint8_t> Pattern(uint8_t seed) {
  std::vector<uint8_t> samples(kCaptureBufferSize);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>(i * 31 + seed + (i >> 8));
  return samples;
}

TEST(CaptureFile, SaveOverExistingFileThenLoadRoundTripsByteForByte) {
  TempFolder folder;
  const std::string path = folder.file("capture.kvx");
  // The older file is three times larger, so the save must shorten it rather than write over its
  // front. The size check below would catch any bytes left over.
  WriteBytes(path, std::string(size_t{3} * kCaptureBufferSize, '\x55'));

  const std::vector<uint8_t> saved = Pattern(7);
  ASSERT_TRUE(SaveCaptureFile(path, saved.data()));
  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), size_t{kCaptureBufferSize});
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), saved);

  std::vector<uint8_t> loaded(kCaptureBufferSize, 0xAA);
  ASSERT_TRUE(LoadCaptureFile(path, loaded.data()));
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"capture.kvx"});
}

TEST(CaptureFile, LoadFillsOnlyWhatTheFileHolds) {
  struct Case {
    size_t fileSize;
    size_t replaced;
  };
  // Worked cases: an empty file replaces nothing, a 10-byte file replaces samples 0 to 9, and a
  // file 5 bytes too long still stops at the end of the buffer.
  const Case cases[] = {{0, 0},
                        {10, 10},
                        {kCaptureBufferSize, kCaptureBufferSize},
                        {kCaptureBufferSize + 5, kCaptureBufferSize}};
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.file("f" + std::to_string(c.fileSize));
    std::string content(c.fileSize, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
    WriteBytes(path, content);

    std::vector<uint8_t> samples = Pattern(3);
    const std::vector<uint8_t> before = samples;
    ASSERT_TRUE(LoadCaptureFile(path, samples.data())) << c.fileSize;
    for (size_t i = 0; i < samples.size(); ++i) {
      const uint8_t expected = i < c.replaced ? static_cast<uint8_t>(i % 251) : before[i];
      if (samples[i] != expected) {
        ADD_FAILURE() << "file of " << c.fileSize << " bytes, sample " << i;
        break;
      }
    }
  }
}

TEST(CaptureFile, FailuresTouchNeitherBufferNorFolder) {
  TempFolder folder;
  WriteBytes(folder.file("plain"), "x");
  std::vector<uint8_t> samples = Pattern(9);
  const std::vector<uint8_t> before = samples;

  const std::string missing = folder.file("missing.kvx");
  const FileResult load = LoadCaptureFile(missing, samples.data());
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.message, "Cannot open \"" + missing + "\": No such file or directory");

  const FileResult folderLoad = LoadCaptureFile(folder.path().string(), samples.data());
  EXPECT_FALSE(folderLoad.ok);
  // Opening a folder succeeds but reading it fails, so this message says "Cannot read" where a
  // missing file gives "Cannot open".
  EXPECT_EQ(folderLoad.message, "Cannot read \"" + folder.path().string() + "\": Is a directory");
  EXPECT_EQ(samples, before);

  const std::string unwritable = folder.file("plain/capture.kvx");
  const FileResult save = SaveCaptureFile(unwritable, samples.data());
  EXPECT_FALSE(save.ok);
  EXPECT_EQ(save.message, "Cannot write \"" + unwritable + "\": Not a directory");
  // The failed save through a plain file must not leave a temporary file behind.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"plain"});
}

}  // namespace
}  // namespace korvalinx
