// The asynchronous file writer: the unbuffered writer, the buffered fallback and the synchronous
// path must leave the same bytes; failures reach the caller instead of hanging or vanishing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "io/file_async.h"
#include "io/file_async_9x.h"
#include "io/file_async_nt.h"
#include "support/file_size_limit.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace korvel::test {
namespace {

enum class WriterKind { Unbuffered, Buffered, Synchronous };

const WriterKind kAllKinds[] = {WriterKind::Unbuffered, WriterKind::Buffered, WriterKind::Synchronous};

const char* Name(WriterKind kind) {
  switch (kind) {
    case WriterKind::Unbuffered: return "unbuffered";
    case WriterKind::Buffered: return "buffered";
    case WriterKind::Synchronous: return "synchronous";
  }
  return "?";
}

// A direct opener that always fails, setting errno to EINVAL and returning -1, so a writer given
// it never gets an unbuffered descriptor; the synchronous kind and the refused factory case use
// it.
int RefuseDirect(const std::filesystem::path&) {
  errno = EINVAL;
  return -1;
}

// Buffered maps to TFileAsync9x; the other two kinds both build TFileAsyncNT and differ only in
// the opener: OpenForDirectWrites for Unbuffered, RefuseDirect for Synchronous.
std::unique_ptr<TFileAsyncBase> MakeWriter(WriterKind kind) {
  if (kind == WriterKind::Buffered) return std::make_unique<TFileAsync9x>();
  return std::make_unique<TFileAsyncNT>(kind == WriterKind::Unbuffered ? OpenForDirectWrites : RefuseDirect);
}

// A temporary folder in the build tree, on a disk file system where unbuffered writes work even
// when /tmp is a tmpfs that refuses them.
class DiskTempDir {
public:
  // TMPDIR is pointed at the folder above KORVEL_FIXTURE_DIR. env_ is declared before dir_, and
  // members are built in declaration order, so the variable is already set when dir_ is made;
  // swapping the two fields would make the folder under the old TMPDIR.
  DiskTempDir() : env_("TMPDIR", std::filesystem::path(KORVEL_FIXTURE_DIR).parent_path().string()) {}
  std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }

private:
  ScopedEnv env_;
  TempDir dir_;
};

// The byte is taken modulo 256. Since 131 * 256 is a multiple of 256, the first term repeats every
// 256 bytes, and i >> 11 adds one every 2048 bytes: bytes 0 and 256 are both 0, but byte 2048 is
// 1.
uint8_t PatternByte(uint64_t i) { return static_cast<uint8_t>(i * 131 + (i >> 11)); }

// Each byte depends on its absolute position from + i, so pieces made with from equal to the bytes
// already written join into one unbroken pattern: Pattern(0, 4) followed by Pattern(4, 6) equals
// Pattern(0, 10).
std::vector<uint8_t> Pattern(uint64_t from, uint64_t length) {
  std::vector<uint8_t> bytes(length);
  for (uint64_t i = 0; i < length; ++i) bytes[i] = PatternByte(from + i);
  return bytes;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passed straight to Open as the ring's block count and block size; the first shape holds 3 x 8192
// = 24576 bytes, the second 4 x 0x40000 = 1 MiB.
struct RingShape {
  uint64_t blockCount;
  uint64_t blockSize;
};
// A small ring wraps many times; the other is the AVI writer's own.
const RingShape kRings[] = {{3, 8192}, {4, 0x40000}};

// Open, append, flush and cut at the logical size, as the AVI writer does.
void WriteWhole(TFileAsyncBase& writer, const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                RingShape ring = kRings[0]) {
  // These ASSERTs return only from this helper, not from the calling test, so a caller carries on
  // after a failed step here.
  ASSERT_EQ(writer.Open(file, ring.blockCount, ring.blockSize), S_OK) << writer.ErrorText();
  writer.SetPreExtend(true);
  ASSERT_EQ(writer.Write(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
  ASSERT_TRUE(writer.Flush()) << writer.ErrorText();
  ASSERT_TRUE(writer.Truncate(writer.LogicalSize())) << writer.ErrorText();
}

TEST(FileAsync, WritersOfEveryKindLeaveTheSameBytesForOddPieces) {
  DiskTempDir dir;
  // Null data appends zeros; a leftover larger file must not show through after the cut.
  struct Piece {
    uint64_t length;
    bool zeros;
  };
  // The pieces mix 1 byte, sizes just under and over 4096 and 8192, an empty piece, and pieces far
  // larger than the small ring. They total 994562 bytes, well under the 3 MiB of 0xEE written
  // first, so only the cut removes that old tail.
  const Piece pieces[] = {{1, false},      {4095, false}, {8193, false}, {0, false},  {30000, false},
                          {77777, true},   {12345, false}, {600001, false}, {3, true}, {262147, false}};
  for (const RingShape ring : kRings) {
    for (const WriterKind kind : kAllKinds) {
      SCOPED_TRACE(std::string(Name(kind)) + " ring of " + std::to_string(ring.blockCount) + " x " +
                   std::to_string(ring.blockSize));
      const auto file = dir / "out.bin";
      WriteFileBytes(file, std::vector<uint8_t>(3 << 20, 0xEE));
      auto writer = MakeWriter(kind);
      ASSERT_EQ(writer->Open(file, ring.blockCount, ring.blockSize), S_OK) << writer->ErrorText();
      if (kind == WriterKind::Unbuffered) {
        // The reference dynamic_cast throws std::bad_cast unless the writer is TFileAsyncNT.
        // Checking WritesUnbuffered keeps the unbuffered case from passing on a disk that refused
        // unbuffered writes.
        ASSERT_TRUE(dynamic_cast<TFileAsyncNT&>(*writer).WritesUnbuffered());
      }
      writer->SetPreExtend(true);
      std::vector<uint8_t> expected;
      for (const Piece& piece : pieces) {
        // Zero pieces go to Write as a null pointer, and their zeros are recorded in expected.
        // Other pieces continue the pattern from the current total, so expected is exactly the
        // stream of appended bytes.
        const auto bytes = piece.zeros ? std::vector<uint8_t>(piece.length, 0) : Pattern(expected.size(), piece.length);
        ASSERT_EQ(writer->Write(piece.zeros ? nullptr : bytes.data(), piece.length),
                  static_cast<int64_t>(piece.length));
        expected.insert(expected.end(), bytes.begin(), bytes.end());
      }
      ASSERT_TRUE(writer->Flush()) << writer->ErrorText();
      ASSERT_TRUE(writer->Truncate(writer->LogicalSize()));
      ASSERT_TRUE(writer->Close()) << writer->ErrorText();
      EXPECT_EQ(writer->LogicalSize(), expected.size());
      EXPECT_TRUE(ReadAll(file) == expected);
    }
  }
}

TEST(FileAsync, LengthsAroundSectorsAndBlocksEndExactAfterFlushAndTruncate) {
  DiskTempDir dir;
  const uint64_t lengths[] = {1, 4095, 4096, 4097, 8191, 8192, 8193, 3 * 8192, 3 * 8192 + 1, 100000};
  for (const WriterKind kind : kAllKinds) {
    // The lengths sit one byte either side of 4096, of the block size 8192 and of the small ring's
    // 24576, plus 100000, which fills that ring about four times.
    for (const uint64_t length : lengths) {
      SCOPED_TRACE(std::string(Name(kind)) + " " + std::to_string(length) + " bytes");
      const auto file = dir / "out.bin";
      auto writer = MakeWriter(kind);
      const auto bytes = Pattern(0, length);
      WriteWhole(*writer, file, bytes);
      EXPECT_EQ(writer->GetSize(), length);
      ASSERT_TRUE(writer->Close()) << writer->ErrorText();
      EXPECT_TRUE(ReadAll(file) == bytes);
    }
  }
}

TEST(FileAsync, PositionedPatchesLandAfterTheCut) {
  DiskTempDir dir;
  struct Patch {
    uint64_t position;
    std::vector<uint8_t> bytes;
  };
  // The start (a header), across a block boundary, and the very end.
  const Patch patches[] = {{0, {'R', 'I', 'F', 'F'}}, {8190, {1, 2, 3, 4, 5, 6}}, {49990, std::vector<uint8_t>(10, 0xAB)}};
  for (const WriterKind kind : kAllKinds) {
    SCOPED_TRACE(Name(kind));
    const auto file = dir / "out.bin";
    auto writer = MakeWriter(kind);
    auto expected = Pattern(0, 50000);
    WriteWhole(*writer, file, expected);
    for (const Patch& patch : patches) {
      // The patches are written after WriteWhole has flushed and cut. The one at 8190 covers bytes
      // 8190 to 8195, across the 8192 block boundary. The last ends exactly at byte 50000, the
      // file's end.
      ASSERT_TRUE(writer->WriteAt(patch.position, patch.bytes.data(), patch.bytes.size()));
      std::copy(patch.bytes.begin(), patch.bytes.end(), expected.begin() + static_cast<ptrdiff_t>(patch.position));
    }
    ASSERT_TRUE(writer->Close()) << writer->ErrorText();
    EXPECT_TRUE(ReadAll(file) == expected);
  }
}

TEST(FileAsync, FactoryFallsBackToBufferedWritesWhereUnbufferedAreRefused) {
  DiskTempDir dir;
  const auto bytes = Pattern(0, 70001);
  struct Case {
    DirectOpener opener;
    bool unbuffered;
  };
  // Both cases go through the factory OpenFileAsync. An accepting opener must give TFileAsyncNT
  // writing unbuffered; a refusing one must give TFileAsync9x. 70001 bytes is not a multiple of
  // 4096 or of the 8192 block.
  for (const Case& c : {Case{OpenForDirectWrites, true}, Case{RefuseDirect, false}}) {
    SCOPED_TRACE(c.unbuffered ? "accepted" : "refused");
    const auto file = dir / "out.bin";
    OpenedFileAsync opened = OpenFileAsync(file, 3, 8192, c.opener);
    ASSERT_EQ(opened.result, S_OK) << opened.errorText;
    const auto* direct = dynamic_cast<TFileAsyncNT*>(opened.file.get());
    EXPECT_EQ(direct != nullptr && direct->WritesUnbuffered(), c.unbuffered);
    EXPECT_EQ(dynamic_cast<TFileAsync9x*>(opened.file.get()) != nullptr, !c.unbuffered);
    ASSERT_EQ(opened.file->Write(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    ASSERT_TRUE(opened.file->Flush());
    ASSERT_TRUE(opened.file->Truncate(opened.file->LogicalSize()));
    ASSERT_TRUE(opened.file->Close()) << opened.file->ErrorText();
    EXPECT_TRUE(ReadAll(file) == bytes);
  }
}

TEST(FileAsync, FactoryWritesToMemoryFileSystems) {
  // Only success and the bytes are checked, whichever writer the factory picks for the memory file
  // system. The ScopedEnv is built before the TempDir, as in DiskTempDir.
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
  ScopedEnv env("TMPDIR", "/dev/shm");
  TempDir dir;
  const auto bytes = Pattern(0, 70001);
  OpenedFileAsync opened = OpenFileAsync(dir / "out.bin", 3, 8192);
  ASSERT_EQ(opened.result, S_OK) << opened.errorText;
  ASSERT_EQ(opened.file->Write(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
  ASSERT_TRUE(opened.file->Flush());
  ASSERT_TRUE(opened.file->Truncate(opened.file->LogicalSize()));
  ASSERT_TRUE(opened.file->Close()) << opened.file->ErrorText();
  EXPECT_TRUE(ReadAll(dir / "out.bin") == bytes);
}

TEST(FileAsync, CannotCreateIsReported) {
  DiskTempDir dir;
  for (const WriterKind kind : kAllKinds) {
    SCOPED_TRACE(Name(kind));
    auto writer = MakeWriter(kind);
    // The folder missing is never created, so Open must fail with kFileAsyncCannotCreate and leave
    // the writer closed with an error text.
    EXPECT_EQ(writer->Open(dir / "missing" / "out.bin", 4, 0x40000), kFileAsyncCannotCreate);
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_FALSE(writer->ErrorText().empty());
  }
}

// A file size limit makes the disk refuse part-way, as a full disk would; the caller appends
// far more than the ring holds, so a writer that swallowed the failure would hang or succeed.
TEST(FileAsync, WriteErrorReachesTheCallerWithoutHanging) {
  DiskTempDir dir;
  // 307200 bytes. The ring of 4 x 0x10000 holds 262144 bytes, and 400 pieces of 10007 bytes would
  // reach 4002800, so the limit is hit long before the loop ends.
  constexpr uint64_t kLimit = 300 * 1024;
  for (const WriterKind kind : kAllKinds) {
    SCOPED_TRACE(Name(kind));
    const auto file = dir / (std::string(Name(kind)) + ".bin");
    // The lambda gives back true only if every step failed as required, and a failed Open gives
    // false. An empty outcome means the run under the limit did not finish.
    const auto outcome = RunWithFileSizeLimit(kLimit, [&] {
      auto writer = MakeWriter(kind);
      if (writer->Open(file, 4, 0x10000) != S_OK) return false;
      writer->SetPreExtend(true);
      const auto piece = Pattern(0, 10007);
      bool writeFailed = false;
      for (int i = 0; i < 400 && !writeFailed; ++i) writeFailed = writer->Write(piece.data(), piece.size()) < 0;
      const bool flushFailed = !writer->Flush();
      const bool laterWriteFailed = writer->Write(piece.data(), piece.size()) < 0;
      // The text is read before Close. Flush, a later append and both closes must then fail,
      // HasFailed must be set, and the text must hold File too large, the system's message for
      // that refusal.
      const std::string error = writer->ErrorText();
      const bool closeFailed = !writer->Close();
      const bool secondCloseFailed = !writer->Close();
      return writeFailed && flushFailed && laterWriteFailed && closeFailed && secondCloseFailed &&
             writer->HasFailed() && error.find("File too large") != std::string::npos;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_TRUE(*outcome);
    EXPECT_LE(std::filesystem::file_size(file), kLimit);
  }
}

TEST(FileAsync, ClosingTwiceAndUsingAClosedWriterFailCleanly) {
  DiskTempDir dir;
  for (const WriterKind kind : kAllKinds) {
    SCOPED_TRACE(Name(kind));
    auto writer = MakeWriter(kind);
    const auto bytes = Pattern(0, 10);
    WriteWhole(*writer, dir / "out.bin", bytes);
    EXPECT_TRUE(writer->Close());
    // After a clean close a second Close still returns true, unlike after the disk failure above.
    // Later writes, flushes and positioned writes must fail and leave the 10 bytes as they were.
    EXPECT_TRUE(writer->Close());
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_EQ(writer->Write(bytes.data(), bytes.size()), -1);
    EXPECT_FALSE(writer->ErrorText().empty());
    EXPECT_FALSE(writer->Flush());
    EXPECT_FALSE(writer->WriteAt(0, bytes.data(), bytes.size()));
    EXPECT_TRUE(ReadAll(dir / "out.bin") == bytes);
  }
}

TEST(FileAsync, AppendingAfterFlushIsRefused) {
  DiskTempDir dir;
  for (const WriterKind kind : {WriterKind::Unbuffered, WriterKind::Buffered}) {
    SCOPED_TRACE(Name(kind));
    auto writer = MakeWriter(kind);
    const auto bytes = Pattern(0, 5000);
    WriteWhole(*writer, dir / "out.bin", bytes);
    // WriteWhole has already flushed and cut, so a further append returns -1, sets an error text
    // and leaves LogicalSize at 5000.
    EXPECT_EQ(writer->Write(bytes.data(), bytes.size()), -1);
    EXPECT_FALSE(writer->ErrorText().empty());
    EXPECT_EQ(writer->LogicalSize(), bytes.size());
  }
}

// The FAT limit itself needs a FAT volume; a lower limit set by the owner takes the same path.
TEST(FileAsync, WriteBeyondTheSizeLimitIsRefusedAndTheFileStaysComplete) {
  DiskTempDir dir;
  for (const WriterKind kind : kAllKinds) {
    SCOPED_TRACE(Name(kind));
    const auto file = dir / "out.bin";
    auto writer = MakeWriter(kind);
    // The limit is set before Open. 15000 bytes fit under 20000, but the next 6000 would reach
    // 21000, so that whole append is refused with -1 and none of it may reach the file.
    writer->SetSizeLimit(20000);
    ASSERT_EQ(writer->Open(file, 3, 8192), S_OK);
    EXPECT_FALSE(writer->DestinationIsFat());
    const auto kept = Pattern(0, 15000);
    ASSERT_EQ(writer->Write(kept.data(), kept.size()), static_cast<int64_t>(kept.size()));
    EXPECT_FALSE(writer->CutAtSizeLimit());
    const auto refused = Pattern(kept.size(), 6000);
    EXPECT_EQ(writer->Write(refused.data(), refused.size()), -1);
    EXPECT_TRUE(writer->CutAtSizeLimit());
    EXPECT_FALSE(writer->ErrorText().empty());
    // A refused append leaves the writer usable: flush, cut and close still succeed, and
    // CutAtSizeLimit stays set even after Close.
    ASSERT_TRUE(writer->Flush()) << writer->ErrorText();
    ASSERT_TRUE(writer->Truncate(writer->LogicalSize()));
    ASSERT_TRUE(writer->Close()) << writer->ErrorText();
    EXPECT_TRUE(writer->CutAtSizeLimit());
    EXPECT_TRUE(ReadAll(file) == kept);
  }
}

}  // namespace
}  // namespace korvel::test
