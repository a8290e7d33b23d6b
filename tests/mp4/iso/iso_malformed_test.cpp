// Hand-made files, each broken in one place: the reader must refuse them with a reason, or
// (for a sample outside the file) fail only the read of that sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mp4/iso/hand_made_movie.h"
#include "mp4/iso/iso_file.h"
#include "support/temp_dir.h"

namespace korvel::iso {
namespace {

using namespace test_boxes;

// Tests that the reader refuses files broken in one place with a reason, and that a sample placed
// outside the file fails only its own read. ReadBytes passes the bytes to ReadMemory and writes
// any reason into the string each test checks. Each broken case is a whole file plus a phrase that
// must appear in that reason; the parameterised test expects no file and then searches the reason
// for the phrase. The file with an out-of-range chunk offset is written to disk and opened with
// Read, and must still open. Cut real fixtures, a missing path and ConvertDuration's edge cases
// follow.
std::unique_ptr<IsoFile> ReadBytes(Bytes bytes, std::string& error) {
  return IsoFile::ReadMemory(std::move(bytes), &error);
}

// The unbroken movie is checked first, so each broken case below differs from a file known to read
// by its one change: three samples of four 0xAB bytes, the third starting at tick 20.
TEST(IsoMalformedTest, TheHandMadeMovieIsValid) {
  std::string error;
  auto file = ReadBytes(Movie().Build(), error);
  ASSERT_TRUE(file) << error;
  const IsoTrack* track = file->Track(1);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->GetNumberOfSamples(), 3u);
  EXPECT_EQ(track->GetVideoWidth(), 16);
  EXPECT_TRUE(track->GetSampleSync(1));
  EXPECT_FALSE(track->GetSampleSync(2));
  MP4Sample sample;
  ASSERT_TRUE(track->ReadSample(3, sample, &error)) << error;
  EXPECT_EQ(sample.bytes, Bytes(4, 0xAB));
  EXPECT_EQ(sample.startTime, 20u);
}

struct BrokenCase {
  const char* name;
  Bytes bytes;
  const char* errorPart;
};

// Builds the default movie after the given function replaces one of its boxes; the captureless
// lambdas in BrokenCases convert to this function pointer.
Bytes WithMovie(void (*change)(Movie&)) {
  Movie m;
  change(m);
  return m.Build();
}

// A moov holding `depth` trak boxes, each inside the one before.
Bytes DeeplyNested(int depth) {
  Bytes inner;
  // Each pass wraps the result of the one before, so a depth of 40 gives 40 trak boxes inside one
  // another, which the reader must refuse as too deeply nested.
  for (int i = 0; i < depth; ++i) inner = MakeBox("trak", inner);
  return MakeBox("moov", inner);
}

std::vector<BrokenCase> BrokenCases() {
  Bytes tooSmall = Movie().Build();
  tooSmall[3] = 4;  // the file type box claims 4 bytes
  Bytes largeOverflow;
  // A 32-bit size of 1 means a 64-bit size follows the type; the one written here lies far beyond
  // the 64 bytes the buffer holds.
  Put32(largeOverflow, 1);
  PutType(largeOverflow, "moov");
  Put64(largeOverflow, 0xFFFFFFFFFFFFFFF0ull);
  largeOverflow.resize(64, 0);
  Bytes childTooLarge = MakeBox("moov", Cat({MakeBox("mvhd", Bytes(100, 0)), MakeBox("trak", Bytes(16, 0))}));
  // The moov header is 8 bytes and the mvhd box 8 + 100, so the trak starts at 116, and +3 is the
  // low byte of its big-endian size: 200, while the trak itself is only 24 bytes.
  childTooLarge[8 + 108 + 3] = 200;  // the trak claims more than its moov holds
  Bytes truncated = Movie().Build();
  // Removing the last 30 bytes leaves the final box claiming more bytes than remain.
  truncated.resize(truncated.size() - 30);
  return {
      {"BoxSmallerThanHeader", tooSmall, "smaller than its header"},
      {"LargeSizePastTheFile", largeOverflow, "bytes are left"},
      {"ChildLargerThanParent", childTooLarge, "bytes are left"},
      {"TruncatedMovie", truncated, "bytes are left"},
      {"NoMovie", MakeBox("mdat", Bytes(16, 0)), "no movie box"},
      {"DeepNesting", DeeplyNested(40), "nested"},
      {"SizeCountPastTheBox", WithMovie([](Movie& m) { m.stsz = Full({0, 1000000, 4, 4, 4}); }), "'stsz' box counts"},
      {"TimesCoverTooFewSamples", WithMovie([](Movie& m) { m.stts = Full({1, 2, 10}); }), "covers 2 of 3"},
      {"ChunksHoldTooFewSamples", WithMovie([](Movie& m) { m.stsc = Full({1, 1, 2, 1}); }), "hold 2 of 3"},
      {"ChunkRunsOutOfOrder", WithMovie([](Movie& m) { m.stsc = Full({2, 1, 1, 1, 1, 1, 1}); }), "chunk order"},
      {"ZeroTimeScale", WithMovie([](Movie& m) { m.mdhdTimeScale = 0; }), "timescale 0"},
      {"NoSampleSizes", WithMovie([](Movie& m) { m.stsz = Full({}); }), "'stsz' box is too short"},
      {"EsdsDescriptorPastItsBox",
       WithMovie([](Movie& m) { m.extraEntryChild = MakeBox("esds", Bytes{0, 0, 0, 0, 0x03, 0x7F, 0, 1, 0}); }),
       "runs past its box"},
      {"AvcConfigTruncated",
       WithMovie([](Movie& m) { m.extraEntryChild = MakeBox("avcC", Bytes{1, 0x64, 0, 0x1E, 0xFF, 0xE1, 0, 9}); }),
       "'avcC' record is truncated"},
  };
}

class IsoMalformedCaseTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(IsoMalformedCaseTest, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(ReadBytes(GetParam().bytes, error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Iso, IsoMalformedCaseTest, testing::ValuesIn(BrokenCases()),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(IsoMalformedTest, ChunkOffsetPastTheFileFailsOnlyThatRead) {
  Movie m;
  // Chunk 1 holds samples 1 and 2 at offset 28, and chunk 2 holds sample 3 at offset 1000000,
  // which lies past the end of this small file.
  m.stsc = Full({2, 1, 2, 1, 2, 1, 1});
  m.stco = Full({2, 28, 1000000});
  test::TempDir dir;
  const auto path = dir / "offset.mp4";
  test::WriteFileBytes(path, m.Build());
  std::string error;
  auto file = IsoFile::Read(path, &error);
  ASSERT_TRUE(file) << error;
  const IsoTrack* track = file->Track(1);
  MP4Sample sample;
  EXPECT_TRUE(track->ReadSample(2, sample, &error)) << error;
  EXPECT_FALSE(track->ReadSample(3, sample, &error));
  EXPECT_NE(error.find("past the end of the file"), std::string::npos) << error;
}

TEST(IsoMalformedTest, TruncatedRealFilesAreRefused) {
  for (const char* name : {"mp4_h264_aac.mp4", "mp4_h264_bframes.mp4"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(IsoFile::Read(test::Fixture(name), &error)) << error;
    test::TempDir dir;
    const auto cut = dir / "cut.mp4";
    std::filesystem::copy_file(test::Fixture(name), cut);
    // Keeping two thirds of each fixture leaves a box that claims bytes the file no longer has.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 2 / 3);
    EXPECT_FALSE(IsoFile::Read(cut, &error));
    EXPECT_NE(error.find("bytes are left"), std::string::npos) << error;
  }
}

TEST(IsoMalformedTest, MissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(IsoFile::Read("/nonexistent/korvel.mp4", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(IsoMalformedTest, ConvertDurationNeverOverflowsOrDividesByZero) {
  // A source timescale of 0 yields 0 instead of dividing by zero.
  EXPECT_EQ(IsoFile::ConvertDuration(12345, 0, 1000), 0u);
  EXPECT_EQ(IsoFile::ConvertDuration(90000, 90000, 1000), 1000u);
  EXPECT_EQ(IsoFile::ConvertDuration(999, 1000, 1), 0u);  // rounds down
  // value * to needs more than 64 bits here.
  EXPECT_EQ(IsoFile::ConvertDuration(0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFFFFFFFFFull);
  // 2^62 ticks at timescale 1 are 2^65 at timescale 8, which is past 2^64 - 1, so the result is
  // held at the largest value.
  EXPECT_EQ(IsoFile::ConvertDuration(1ull << 62, 1, 8), 0xFFFFFFFFFFFFFFFFull);  // saturates
}

}  // namespace
}  // namespace korvel::iso
