/*
 * Checks that event records are turned into a buffer of 8-bit samples, both by EventImporter fed
 * from memory and by ImportEventFile reading a file. Each record holds a type, an unused byte, a
 * channel and a 32-bit time stored lowest byte first. Encode builds the records and Expected
 * builds the wanted buffer from runs of equal samples. FirstDifference reduces a mismatch to one
 * readable line. ImportBytes, a single whole-stream feed, is the reference the file import and the
 * piecewise feeds are compared against.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/AnalyzerState.h"
#include "files/EventFile.h"
#include "files/EventImporter.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

struct Record {
  uint8_t type;
  uint8_t channel;
  uint32_t time;
};

// Lays each record out in kEventRecordSize bytes with the time lowest byte first, so a time of
// 1005 (0x3ED) gives the time bytes 0xED, 0x03, 0x00, 0x00.
std::string Encode(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) {
    const char record[kEventRecordSize] = {
        static_cast<char>(r.type),      '\x5A',  // the unused byte
        static_cast<char>(r.channel),   static_cast<char>(r.time & 0xFF),
        static_cast<char>(r.time >> 8), static_cast<char>(r.time >> 16),
        static_cast<char>(r.time >> 24)};
    bytes.append(record, kEventRecordSize);
  }
  return bytes;
}

// Samples [from, to) hold `value`; every sample outside all runs is 0.
struct SampleRun {
  uint32_t from;
  uint32_t to;
  uint8_t value;
};

std::vector<uint8_t> Expected(const std::vector<SampleRun>& runs) {
  // Zero-filled like ImportBytes' buffer, so a sample no record reaches compares equal to 0.
  std::vector<uint8_t> samples(kCaptureBufferSize, 0);
  // Later runs overwrite earlier ones where they overlap, and from and to must lie within the
  // buffer.
  for (const SampleRun& run : runs)
    std::fill(samples.begin() + run.from, samples.begin() + run.to, run.value);
  return samples;
}

// The first sample where two buffers differ, for a short failure message.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  // Walks only got's length, so want must be at least as long; every caller passes two buffers of
  // kCaptureBufferSize.
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return "sample " + std::to_string(i) + " is " + std::to_string(got[i]) + ", expected " +
             std::to_string(want[i]);
    }
  }
  // An empty string means the buffers match, which is what each EXPECT_EQ against "" asks.
  return "";
}

std::vector<uint8_t> ImportBytes(const std::string& bytes) {
  // Starts from zeros so that samples no record fills stay 0, as Expected assumes.
  std::vector<uint8_t> samples(kCaptureBufferSize, 0);
  EventImporter importer(samples.data());
  // The whole stream in one call, the baseline that the split-feed and file tests compare against.
  importer.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return samples;
}

// A record first fills the samples from the fill index up to its offset from the first record's
// time, using the level held so far. Then type 2 sets, and type 4 clears, the bit of its channel.
// In "one pulse" the record at 1000 is the origin and sets bit 0. The record at 1005 fills samples
// 0 to 4 with 0x01 and then clears the bit, and no later record writes the cleared level.
TEST(EventImporter, BuildsSamplesFromRecords) {
  // The largest offset a record may have; one more is past the buffer.
  constexpr uint32_t kLast = kCaptureBufferSize - 1;
  struct Case {
    const char* what;
    std::vector<Record> records;
    std::vector<SampleRun> runs;
  };
  // Offsets count modulo 2^32: in the last case 0x10 − 0xFFFFFFF0 is 0x20, so samples 0 to 31 get
  // bit 7. Two records at one time fill nothing between them but both change their bits, so 0x01
  // becomes 0x07 before the record at 25 writes it. A skipped record also leaves its bit alone, so
  // bit 0 stays set up to 102.
  const Case cases[] = {
      {"one pulse", {{2, 0, 1000}, {4, 0, 1005}}, {{0, 5, 0x01}}},
      {"levels of several channels",
       {{2, 3, 50}, {2, 5, 60}, {4, 3, 70}, {0, 0, 80}},
       {{0, 10, 0x08}, {10, 20, 0x28}, {20, 30, 0x20}}},
      {"a single record writes nothing", {{2, 0, 7}}, {}},
      {"no records", {}, {}},
      {"the last offset in the buffer is used",
       {{2, 0, 100}, {0, 0, 100 + kLast}},
       {{0, kLast, 0x01}}},
      {"an offset of the buffer's size is skipped",
       {{2, 0, 100}, {4, 0, 100 + kLast + 1}, {0, 0, 102}},
       {{0, 2, 0x01}}},
      {"a time before the origin is skipped",
       {{2, 0, 100}, {4, 0, 99}, {0, 0, 110}},
       {{0, 10, 0x01}}},
      {"the same time twice: both changes, no samples between",
       {{2, 0, 10}, {2, 1, 20}, {2, 2, 20}, {0, 0, 25}},
       {{0, 10, 0x01}, {10, 15, 0x07}}},
      {"an earlier time moves the fill index back",
       {{2, 0, 0}, {0, 0, 20}, {2, 1, 10}, {0, 0, 15}},
       {{0, 10, 0x01}, {10, 15, 0x03}, {15, 20, 0x01}}},
      {"channels 8 and above fill but change no bit",
       {{2, 0, 0}, {2, 8, 5}, {4, 31, 6}, {2, 32, 7}, {4, 255, 8}, {0, 0, 9}},
       {{0, 9, 0x01}}},
      {"other types change no bit",
       {{2, 1, 0}, {1, 0, 3}, {3, 2, 4}, {6, 1, 5}, {0, 0, 8}},
       {{0, 8, 0x02}}},
      {"times wrap around 2^32 after the origin",
       {{2, 7, 0xFFFFFFF0u}, {0, 0, 0x00000010u}},
       {{0, 0x20, 0x80}}},
  };
  // Each case imports into a fresh zeroed buffer, so no case sees another's samples.
  for (const Case& c : cases) {
    const std::vector<uint8_t> got = ImportBytes(Encode(c.records));
    EXPECT_EQ(FirstDifference(got, Expected(c.runs)), "") << c.what;
  }
}

// A varied file: runs of rising times on all channels, with a few records
// that are skipped or move the fill index back.
std::string MixedFile(size_t count) {
  std::vector<Record> records;
  // The first record's time, 5000, is the origin, so the time 1 set below lies before it and is
  // skipped.
  uint32_t time = 5000;
  for (size_t i = 0; i < count; ++i) {
    // Every third record clears a bit; the others set one.
    const uint8_t type = (i % 3 == 0) ? 4 : 2;
    uint32_t t = time + static_cast<uint32_t>(i % 5);
    // Every 97th record goes 40 back from the running time and moves the fill index back; i % 5
    // adds small jitter to the rest.
    if (i > 0 && i % 97 == 0) t = time - 40;  // back
    if (i > 0 && i % 89 == 0) t = 1;          // before the origin
    // (i * 5) % 9 runs over channels 0 to 8, so the channel 8 records fill but change no bit.
    records.push_back({type, static_cast<uint8_t>((i * 5) % 9), t});
    // At 3 a record, 200000 records reach offsets near 600000.
    time += 3;
  }
  return Encode(records);
}

TEST(EventImporter, RecordsSplitAcrossPiecesGiveTheSameSamples) {
  // The four extra bytes are shorter than a record, and the whole import and the piecewise imports
  // must treat them alike.
  const std::string bytes = MixedFile(2000) + std::string("\x02\x00\x01\x10", 4);
  const std::vector<uint8_t> whole = ImportBytes(bytes);
  // Piece sizes 1 to 15 cut records at every one of their seven byte positions, and the larger
  // sizes hand over two whole records in one call. The importer must therefore carry a partial
  // record from one feed into the next.
  for (size_t piece = 1; piece <= 15; ++piece) {
    std::vector<uint8_t> samples(kCaptureBufferSize, 0);
    EventImporter importer(samples.data());
    // The last piece is shortened so that no byte past the end is fed.
    for (size_t at = 0; at < bytes.size(); at += piece) {
      importer.feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                    std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(FirstDifference(samples, whole), "") << "pieces of " << piece;
  }
}

TEST(ImportEventFile, ReadsWholeFileAcrossReadBlocks) {
  // 1.4 MB: more than one read block, and records straddle the block ends
  // since a block is not a multiple of 7 bytes.
  TempFolder folder;
  // The same generator as the split test, so the file also carries skipped records and records
  // that move back.
  const std::string bytes = MixedFile(200000);
  const std::string path = folder.file("big.evt");
  WriteBytes(path, bytes);
  std::vector<uint8_t> samples(kCaptureBufferSize, 0);
  ASSERT_TRUE(ImportEventFile(path, samples.data()));
  // The file import must give exactly what one in-memory feed of the same bytes gives.
  EXPECT_EQ(FirstDifference(samples, ImportBytes(bytes)), "");
  // The file's records reach far into the buffer, so a lost record shows.
  EXPECT_NE(samples[500000], 0);
}

TEST(ImportEventFile, IgnoresAShortLastPieceAndReadsEmptyFiles) {
  TempFolder folder;
  struct Case {
    std::string bytes;
    std::vector<SampleRun> runs;
  };
  // Bit 0 is set at time 0 and filled up to time 5, so samples 0 to 4 are 0x01.
  const std::string twoRecords = Encode({{2, 0, 0}, {0, 0, 5}});
  // The third case adds six of the seven bytes of a record at time 10. Read whole, that record
  // would fill samples 5 to 9 with the held 0x01, so a buffer that is clear past sample 4 shows
  // the short piece was dropped.
  const Case cases[] = {
      {"", {}},
      {twoRecords + "\x04", {{0, 5, 0x01}}},  // 15 bytes: two records
      {twoRecords + Encode({{0, 0, 10}}).substr(0, 6), {{0, 5, 0x01}}},
  };
  for (const Case& c : cases) {
    // Every case rewrites the same file, so each reads only its own bytes.
    const std::string path = folder.file("f.evt");
    WriteBytes(path, c.bytes);
    // The import clears what the buffer held before.
    std::vector<uint8_t> samples(kCaptureBufferSize, 0x77);
    const EventImportResult result = ImportEventFile(path, samples.data());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.samplesReplaced);
    EXPECT_EQ(FirstDifference(samples, Expected(c.runs)), "") << c.bytes.size() << " bytes";
  }
}

TEST(ImportEventFile, FailuresReadNothing) {
  TempFolder folder;
  std::vector<uint8_t> samples(kCaptureBufferSize, 0x77);

  const std::string missing = folder.file("missing.evt");
  // A path that does not exist fails at opening, and the message quotes the path and gives the
  // system's error text.
  const EventImportResult open = ImportEventFile(missing, samples.data());
  EXPECT_FALSE(open.ok);
  EXPECT_FALSE(open.samplesReplaced);
  EXPECT_EQ(open.message, "Cannot open \"" + missing + "\": No such file or directory");

  const std::string dir = folder.path().string();
  // A folder fails at reading rather than at opening, and the message says so.
  const EventImportResult read = ImportEventFile(dir, samples.data());
  EXPECT_FALSE(read.ok);
  EXPECT_FALSE(read.samplesReplaced);
  EXPECT_EQ(read.message, "Cannot read \"" + dir + "\": Is a directory");

  // Neither failure touched the buffer, whereas a successful import replaces it.
  EXPECT_EQ(FirstDifference(samples, std::vector<uint8_t>(kCaptureBufferSize, 0x77)), "");
}

}  // namespace
}  // namespace korvalinx
