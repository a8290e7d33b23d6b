// The sample tables as boxes: run-length times, the sync list, sizes, chunks and their offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mp4/iso/box_reader.h"
#include "mp4/iso/sample_table_builder.h"

namespace korvel::iso {
namespace {

// One sample's arguments to Add, in Add's order. The byte positions and sizes are chosen so that
// chunk grouping can be traced from them.
struct Sample {
  uint64_t offset;
  uint32_t size;
  uint64_t duration;
  int64_t renderingOffset;
  bool sync;
};

// The boxes WriteBoxes made, parsed back with the reader's box walker.
class Tables {
public:
  // Every Add is expected to succeed, and a failure prints the builder's error text. The boxes are
  // then written once and walked back from the start of the buffer, so each accessor below sees
  // them exactly as WriteBoxes laid them out.
  explicit Tables(const std::vector<Sample>& samples) {
    SampleTableBuilder builder;
    for (const Sample& s : samples) {
      std::string error;
      EXPECT_TRUE(builder.Add(s.offset, s.size, s.duration, s.renderingOffset, s.sync, &error)) << error;
    }
    BoxWriter w;
    builder.WriteBoxes(w);
    // bytes_ is a member, not a local, because boxes_ is parsed from a ByteView over it and is
    // read after the constructor returns.
    bytes_ = w.Take();
    BoxWalkState state;
    std::string error;
    EXPECT_TRUE(ParseBoxes(ByteView(bytes_), 0, 0, state, boxes_, &error)) << error;
  }

  bool Has(BoxType type) const { return Find(type) != nullptr; }
  // Byte 0 of a full box payload is its version. Find's result is used here without a check, so
  // callers assert Has first.
  uint8_t Version(BoxType type) const { return Find(type)->payload.U8(0).value(); }
  // The fields after the full box header, read as 32-bit values.
  std::vector<uint32_t> Fields32(BoxType type) const { return Read<uint32_t>(type); }
  std::vector<uint64_t> Fields64(BoxType type) const { return Read<uint64_t>(type); }

private:
  const Box* Find(BoxType type) const {
    for (const Box& box : boxes_)
      if (box.type == type) return &box;
    return nullptr;
  }
  // Reads from byte 4, past the version byte and the 24 flag bits, in steps of sizeof(T), and
  // drops any tail shorter than one field; a missing box gives an empty vector. Example: the
  // 16-byte stts payload of the first times case gives three fields, {1, 3, 1024}.
  template <typename T>
  std::vector<T> Read(BoxType type) const {
    std::vector<T> fields;
    const Box* box = Find(type);
    if (!box) return fields;
    for (size_t at = 4; at + sizeof(T) <= box->payload.size(); at += sizeof(T))
      fields.push_back(sizeof(T) == 4 ? *box->payload.U32BE(at) : *box->payload.U64BE(at));
    return fields;
  }

  std::vector<uint8_t> bytes_;
  std::vector<Box> boxes_;
};

// Four-character box types the tests look up: time-to-sample, composition offset, sync sample,
// sample size, sample-to-chunk and both chunk offset tables.
constexpr BoxType kStts = MakeBoxType("stts");
constexpr BoxType kCtts = MakeBoxType("ctts");
constexpr BoxType kStss = MakeBoxType("stss");
constexpr BoxType kStsz = MakeBoxType("stsz");
constexpr BoxType kStsc = MakeBoxType("stsc");
constexpr BoxType kStco = MakeBoxType("stco");
constexpr BoxType kCo64 = MakeBoxType("co64");

// Gives the 32-bit pattern a signed ctts offset is stored as, so expected vectors can hold
// negatives: U32(-512) is 4294966784.
uint32_t U32(int64_t signedValue) { return static_cast<uint32_t>(static_cast<int32_t>(signedValue)); }

struct TimesCase {
  const char* name;
  std::vector<Sample> samples;
  std::vector<uint32_t> stts;                 // entry count, then count/delta pairs
  std::optional<uint8_t> cttsVersion;         // nothing: no ctts
  std::vector<uint32_t> ctts;
  std::optional<std::vector<uint32_t>> stss;  // nothing: no stss
};

class SampleTableBuilderTimesTest : public testing::TestWithParam<TimesCase> {};

// Presence is asserted before Version is read, since Version dereferences the box pointer without
// a check.
TEST_P(SampleTableBuilderTimesTest, RunsAndSyncList) {
  const TimesCase& c = GetParam();
  const Tables tables(c.samples);
  EXPECT_EQ(tables.Fields32(kStts), c.stts);
  ASSERT_EQ(tables.Has(kCtts), c.cttsVersion.has_value());
  if (c.cttsVersion) {
    EXPECT_EQ(tables.Version(kCtts), *c.cttsVersion);
    EXPECT_EQ(tables.Fields32(kCtts), c.ctts);
  }
  ASSERT_EQ(tables.Has(kStss), c.stss.has_value());
  if (c.stss) {
    EXPECT_EQ(tables.Fields32(kStss), *c.stss);
  }
}

// Runs merge neighbouring samples with equal values. Durations 1001, 1001, 2002, 1001 give stts
// {3, 2,1001, 1,2002, 1,1001}, and offsets 2002, 0, 0, 1001 give ctts {3, 1,2002, 2,0, 1,1001}.
// ctts is left out when every offset is zero and takes version 1 once any offset is negative. stss
// lists 1-based sync sample numbers after its count and is left out when every sample is sync. It
// does not take sample 1 as sync: {2, 2, 3} when only samples 2 and 3 are. Each case's name
// becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    SampleTableBuilderTimes, SampleTableBuilderTimesTest,
    testing::Values(
        TimesCase{"AllSyncFixedDuration",
                  {{0, 4, 1024, 0, true}, {4, 4, 1024, 0, true}, {8, 4, 1024, 0, true}},
                  {1, 3, 1024},
                  std::nullopt,
                  {},
                  std::nullopt},
        TimesCase{"PositiveOffsetsAndKeyFrames",
                  {{0, 4, 1001, 2002, true},
                   {4, 4, 1001, 0, false},
                   {8, 4, 2002, 0, false},
                   {12, 4, 1001, 1001, true}},
                  {3, 2, 1001, 1, 2002, 1, 1001},
                  0,
                  {3, 1, 2002, 2, 0, 1, 1001},
                  std::vector<uint32_t>{2, 1, 4}},
        TimesCase{"NegativeOffsetNeedsVersion1",
                  {{0, 4, 512, 0, true}, {4, 4, 512, -512, false}, {8, 4, 512, -512, false}},
                  {1, 3, 512},
                  1,
                  {2, 1, 0, 2, U32(-512)},
                  std::vector<uint32_t>{1, 1}},
        TimesCase{"FirstSampleNotSync",
                  {{0, 4, 10, 0, false}, {4, 4, 10, 0, true}, {8, 4, 10, 0, true}},
                  {1, 3, 10},
                  std::nullopt,
                  {},
                  std::vector<uint32_t>{2, 2, 3}}),
    [](const testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); });

// Expected chunk layout for a list of samples. Samples whose byte ranges touch, one ending where
// the next begins, share a chunk.
struct ChunkCase {
  const char* name;
  std::vector<Sample> samples;
  std::vector<uint32_t> stsz;  // common size, count, then the sizes when they differ
  std::vector<uint32_t> stsc;  // entry count, then first chunk/samples/description triples
  BoxType offsetBox;
  // Each chunk's first byte position, in chunk order, whichever box holds them.
  std::vector<uint64_t> offsets;
};

class SampleTableBuilderChunkTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(SampleTableBuilderChunkTest, SizesChunksAndOffsets) {
  const ChunkCase& c = GetParam();
  const Tables tables(c.samples);
  EXPECT_EQ(tables.Fields32(kStsz), c.stsz);
  EXPECT_EQ(tables.Fields32(kStsc), c.stsc);
  // Exactly one chunk offset box may be present, so the other must be absent.
  const BoxType other = c.offsetBox == kStco ? kCo64 : kStco;
  EXPECT_FALSE(tables.Has(other));
  ASSERT_TRUE(tables.Has(c.offsetBox));
  std::vector<uint64_t> offsets;
  if (c.offsetBox == kStco) {
    const std::vector<uint32_t> fields = tables.Fields32(kStco);
    offsets.assign(fields.begin() + 1, fields.end());
    // The leading count must agree with how many offsets the payload holds.
    EXPECT_EQ(fields[0], offsets.size());
  } else {
    // The entry count is 32 bits, the offsets 64: read the count apart.
    const std::vector<uint32_t> fields = tables.Fields32(kCo64);
    EXPECT_EQ(fields[0], c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i)
      offsets.push_back((uint64_t{fields[1 + 2 * i]} << 32) | fields[2 + 2 * i]);
  }
  EXPECT_EQ(offsets, c.offsets);
}

// 2^32, the first byte position a 32-bit stco entry cannot hold.
constexpr uint64_t k4GiB = uint64_t{1} << 32;

// Traced: samples at 100, 110, 300, 310 and 500 with sizes 10, 10, 10, 10 and 5 form touching
// pairs, giving chunks of 2, 2 and 1 at 100, 300 and 500. stsc only gets a new entry where the
// samples per chunk change, so chunk 2 repeats chunk 1's count and the table is {2, 1,2,1, 3,1,1}.
// Sizes that differ give common size 0 and a full list. Zero-sized samples are listed too, since a
// common size of 0 means the sizes are listed. A sample ending at 2^32 still touches one starting
// there. co64 is chosen only because 5 * k4GiB is a chunk start.
INSTANTIATE_TEST_SUITE_P(
    SampleTableBuilderChunks, SampleTableBuilderChunkTest,
    testing::Values(
        ChunkCase{"BackToBackIsOneChunk",
                  {{100, 10, 1, 0, true}, {110, 10, 1, 0, true}, {120, 10, 1, 0, true}},
                  {10, 3},
                  {1, 1, 3, 1},
                  kStco,
                  {100}},
        ChunkCase{"InterleavedRunsAreChunks",
                  {{100, 10, 1, 0, true},
                   {110, 10, 1, 0, true},
                   {300, 10, 1, 0, true},
                   {310, 10, 1, 0, true},
                   {500, 5, 1, 0, true}},
                  {0, 5, 10, 10, 10, 10, 5},
                  {2, 1, 2, 1, 3, 1, 1},
                  kStco,
                  {100, 300, 500}},
        ChunkCase{"EmptySamplesAreListedNotGivenACommonSize",
                  {{100, 0, 1, 0, true}, {100, 0, 1, 0, true}},
                  {0, 2, 0, 0},
                  {1, 1, 2, 1},
                  kStco,
                  {100}},
        ChunkCase{"LastOffsetThatFits32Bits",
                  {{k4GiB - 1, 1, 1, 0, true}},
                  {1, 1},
                  {1, 1, 1, 1},
                  kStco,
                  {k4GiB - 1}},
        ChunkCase{"OffsetBeyond4GiBNeedsCo64",
                  {{k4GiB - 10, 10, 1, 0, true}, {k4GiB, 10, 1, 0, true}, {5 * k4GiB, 10, 1, 0, true}},
                  {10, 3},
                  {2, 1, 2, 1, 2, 1, 1},
                  kCo64,
                  {k4GiB - 10, 5 * k4GiB}}),
    [](const testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

// Each refused value is one past what the tables store: a 32-bit stts delta, or a signed 32-bit
// ctts offset in either direction.
TEST(SampleTableBuilderTest, RefusesValuesTheTablesCannotHold) {
  struct Refused {
    uint64_t duration;
    int64_t renderingOffset;
  };
  const Refused refused[] = {
      {k4GiB, 0},
      {1, int64_t{std::numeric_limits<int32_t>::max()} + 1},
      {1, int64_t{std::numeric_limits<int32_t>::min()} - 1},
  };
  for (const Refused& r : refused) {
    SampleTableBuilder builder;
    std::string error;
    // A refusal fills the error text and leaves the builder as it was, with no sample and no
    // duration counted.
    EXPECT_FALSE(builder.Add(0, 1, r.duration, r.renderingOffset, true, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(builder.SampleCount(), 0u);
    EXPECT_EQ(builder.TotalDuration(), 0u);
  }
  SampleTableBuilder builder;
  // The bounds themselves are accepted, and a null error pointer is allowed.
  EXPECT_TRUE(builder.Add(0, 1, k4GiB - 1, std::numeric_limits<int32_t>::min(), true, nullptr));
  EXPECT_EQ(builder.TotalDuration(), k4GiB - 1);
  EXPECT_TRUE(builder.HasNegativeRenderingOffset());
}

// A chapter that runs on over a stretch without chapters: only the last sample grows, whether
// it shares a run with the ones before it or not.
TEST(SampleTableBuilderTest, LengthensOnlyTheLastSample) {
  SampleTableBuilder builder;
  // With no sample yet there is nothing to lengthen.
  EXPECT_FALSE(builder.LengthenLastSample(5));
  // Three samples of duration 100 form one stts run.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(builder.Add(uint64_t(i) * 4, 4, 100, 0, true, nullptr));
  ASSERT_TRUE(builder.LengthenLastSample(50));
  ASSERT_TRUE(builder.LengthenLastSample(25));
  // Lengthening by 2^32 is refused, and the total of 100 + 100 + 175 = 375 shows it changed
  // nothing.
  EXPECT_FALSE(builder.LengthenLastSample(k4GiB));
  EXPECT_EQ(builder.TotalDuration(), 375u);
  BoxWriter w;
  builder.WriteBoxes(w);
  const std::vector<uint8_t> bytes = w.Take();
  std::vector<Box> boxes;
  BoxWalkState state;
  ASSERT_TRUE(ParseBoxes(ByteView(bytes), 0, 0, state, boxes, nullptr));
  // stts is the first box written. Its fields are read by hand here because Tables builds only
  // from a sample list.
  ASSERT_EQ(boxes.front().type, kStts);
  std::vector<uint32_t> stts;
  for (size_t at = 4; at + 4 <= boxes.front().payload.size(); at += 4) stts.push_back(*boxes.front().payload.U32BE(at));
  // The last sample now lasts 175, so it splits off its run: two samples of 100, then one of 175.
  EXPECT_EQ(stts, (std::vector<uint32_t>{2, 2, 100, 1, 175}));
}

}  // namespace
}  // namespace korvel::iso
