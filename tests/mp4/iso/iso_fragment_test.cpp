// Movie fragments in hand-made files: where each run's data lies, which defaults its samples
// take, decode times with and without tfdt, a file cut off part-way, and broken fragments
// refused with a reason.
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

// The track's defaults: 10 ticks, 4 bytes, not a sync sample.
constexpr uint32_t kNonSync = 0x00010000;
const Bytes kTrackExtends = MakeBox("trex", Full({1, 1, 10, 4, kNonSync}));

// tfhd flags
constexpr uint32_t kBaseDataOffset = 0x000001;
constexpr uint32_t kDefaultDuration = 0x000008;
constexpr uint32_t kBaseIsMoof = 0x020000;
// trun flags
constexpr uint32_t kDataOffset = 0x000001;
constexpr uint32_t kFirstSampleFlags = 0x000004;
constexpr uint32_t kSampleSize = 0x000200;
constexpr uint32_t kSampleFlags = 0x000400;
constexpr uint32_t kCompositionOffset = 0x000800;

Bytes Tfdt64(uint64_t time) {
  Bytes b{1, 0, 0, 0};
  Put64(b, time);
  return MakeBox("tfdt", b);
}

Bytes Movie64(uint64_t at) {
  Bytes b;
  Put64(b, at);
  return b;
}

Bytes FragmentedMovie() {
  Movie m;
  m.movieExtends = kTrackExtends;
  return m.Build();
}

// The hand-made movie (three samples of 10 ticks in its movie box) and two fragments:
// - the first holds two track fragments: one based at its moof, with its own duration and a
//   decode time that continues the movie box's samples, two samples of 3 and 5 bytes, the
//   first a sync sample by its first-sample flags; one at the implicit base (where the data of
//   the first ends), two samples of the defaults with signed composition offsets;
// - the second, at an explicit base offset, one sample flagged independent, its decode time
//   leaving a gap.
Bytes TwoFragments() {
  Bytes file = FragmentedMovie();
  const auto firstMoof = [](uint32_t dataOffset) {
    const Bytes traf1 = MakeBox(
        "traf", Cat({MakeBox("tfhd", Full({1, 20}, 0, kBaseIsMoof | kDefaultDuration)), Tfdt64(30),
                     MakeBox("trun", Full({2, dataOffset, 0, 3, 5}, 0, kDataOffset | kFirstSampleFlags | kSampleSize))}));
    const Bytes traf2 = MakeBox("traf", Cat({MakeBox("tfhd", Full({1})),
                                             MakeBox("trun", Full({2, static_cast<uint32_t>(-5), 7}, 1,
                                                                  kCompositionOffset))}));
    return MakeBox("moof", Cat({MakeBox("mfhd", Full({1})), traf1, traf2}));
  };
  const Bytes moof1 = firstMoof(static_cast<uint32_t>(firstMoof(0).size() + 8));
  Append(file, moof1);
  Append(file, MakeBox("mdat", {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));
  const auto secondMoof = [](uint64_t base) {
    Bytes tfhd = Full({1}, 0, kBaseDataOffset);
    Append(tfhd, Movie64(base));
    return MakeBox("moof", Cat({MakeBox("mfhd", Full({2})),
                                MakeBox("traf", Cat({MakeBox("tfhd", tfhd), MakeBox("tfdt", Full({200})),
                                                     MakeBox("trun", Full({1, 0, 0x02000000}, 0,
                                                                          kDataOffset | kSampleFlags))}))}));
  };
  const uint64_t mdat2Payload = file.size() + secondMoof(0).size() + 8;
  Append(file, secondMoof(mdat2Payload));
  Append(file, MakeBox("mdat", {5, 5, 5, 5}));
  return file;
}

struct ExpectedSample {
  uint64_t time;
  uint32_t duration;
  int64_t compositionOffset;
  bool sync;
  Bytes bytes;
};

TEST(IsoFragmentTest, RunsLieAtTheirBasesAndTakeTheirDefaults) {
  std::string error;
  const auto file = IsoFile::ReadMemory(TwoFragments(), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(file->IsFragmented());
  EXPECT_FALSE(file->IsTruncated());
  const IsoTrack* track = file->Track(1);
  ASSERT_TRUE(track);
  const std::vector<ExpectedSample> want = {
      {0, 10, 0, true, Bytes(4, 0xAB)},  {10, 10, 0, false, Bytes(4, 0xAB)}, {20, 10, 0, false, Bytes(4, 0xAB)},
      {30, 20, 0, true, Bytes(3, 1)},     {50, 20, 0, false, Bytes(5, 2)},    {70, 10, -5, false, Bytes(4, 3)},
      {80, 10, 7, false, Bytes(4, 4)},    {200, 10, 0, true, Bytes(4, 5)},
  };
  ASSERT_EQ(track->GetNumberOfSamples(), want.size());
  for (MP4SampleId id = 1; id <= want.size(); ++id) {
    const ExpectedSample& w = want[id - 1];
    MP4Sample sample;
    ASSERT_TRUE(track->ReadSample(id, sample, &error)) << id << ": " << error;
    EXPECT_EQ(sample.startTime, w.time) << id;
    EXPECT_EQ(sample.duration, w.duration) << id;
    EXPECT_EQ(sample.renderingOffset, w.compositionOffset) << id;
    EXPECT_EQ(sample.isSyncSample, w.sync) << id;
    EXPECT_EQ(sample.bytes, w.bytes) << id;
  }
  EXPECT_EQ(track->GetMaxSampleSize(), 5u);
  EXPECT_EQ(track->GetFixedSampleDuration(), MP4_INVALID_DURATION);
  // The track and the movie last to the end of the last sample, gap included.
  EXPECT_EQ(track->GetDuration(), 210u);
  EXPECT_EQ(file->GetDuration(), 210u);
  // A time in the gap finds the sample before it; the sync search goes back to the first run.
  EXPECT_EQ(track->GetSampleIdFromTime(150, false), 7u);
  EXPECT_EQ(track->GetSampleIdFromTime(150, true), 4u);
  EXPECT_EQ(track->GetSampleIdFromTime(205, false), 8u);
  EXPECT_EQ(track->GetSampleIdFromTime(210, false), MP4_INVALID_SAMPLE_ID);
}

TEST(IsoFragmentTest, FragmentsOfAMovieWithoutExtendsAreNotItsSamples) {
  Bytes file = Movie().Build();
  const Bytes withFragments = TwoFragments();
  const Bytes fragments(withFragments.begin() + static_cast<ptrdiff_t>(FragmentedMovie().size()), withFragments.end());
  Append(file, fragments);
  std::string error;
  const auto read = IsoFile::ReadMemory(file, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_FALSE(read->IsFragmented());
  EXPECT_EQ(read->Track(1)->GetNumberOfSamples(), 3u);
}

struct CutCase {
  const char* name;
  size_t bytesCut;       // from the end of TwoFragments()
  size_t bytesAdded;     // of a box claiming more than follows
  uint32_t samplesLeft;
};

class IsoFragmentCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(IsoFragmentCutTest, KeepsTheWholeFragments) {
  Bytes file = TwoFragments();
  file.resize(file.size() - GetParam().bytesCut);
  if (GetParam().bytesAdded > 0) {
    Bytes partial = MakeBox("moof", Bytes(100, 0));
    partial.resize(GetParam().bytesAdded);
    Append(file, partial);
  }
  std::string error;
  const auto read = IsoFile::ReadMemory(file, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->IsTruncated());
  EXPECT_EQ(read->Track(1)->GetNumberOfSamples(), GetParam().samplesLeft);
}

INSTANTIATE_TEST_SUITE_P(Iso, IsoFragmentCutTest,
                         testing::Values(CutCase{"InTheLastSamplesData", 2, 0, 7},
                                         CutCase{"InTheLastMoof", 20, 0, 7},
                                         CutCase{"AfterAWholeFragment", 0, 30, 8}),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// The fixture cut half-way through its last one-second fragment holds every sample of the
// fragments before it, as the whole file has them, and none of the last.
TEST(IsoFragmentTest, ACutOffRecordingHoldsItsWholeFragments) {
  std::string error;
  const auto whole = IsoFile::Read(test::Fixture("fmp4_moof_base.mp4"), &error);
  ASSERT_TRUE(whole) << error;
  const auto cut = IsoFile::Read(test::Fixture("fmp4_cut_short.mp4"), &error);
  ASSERT_TRUE(cut) << error;
  EXPECT_FALSE(whole->IsTruncated());
  EXPECT_TRUE(cut->IsTruncated());
  ASSERT_EQ(cut->GetNumberOfTracks(), whole->GetNumberOfTracks());
  for (uint32_t t = 0; t < whole->GetNumberOfTracks(); ++t) {
    SCOPED_TRACE("track index " + std::to_string(t));
    const IsoTrack* w = whole->Track(whole->FindTrackId(t));
    const IsoTrack* c = cut->Track(cut->FindTrackId(t));
    ASSERT_TRUE(w && c);
    // A second is 25 pictures or 43 audio packets.
    ASSERT_LT(c->GetNumberOfSamples(), w->GetNumberOfSamples());
    EXPECT_LE(w->GetNumberOfSamples() - c->GetNumberOfSamples(), 50u);
    for (MP4SampleId id = 1; id <= c->GetNumberOfSamples(); ++id) {
      MP4Sample fromCut;
      MP4Sample fromWhole;
      ASSERT_TRUE(c->ReadSample(id, fromCut, &error)) << id << ": " << error;
      ASSERT_TRUE(w->ReadSample(id, fromWhole, &error)) << id << ": " << error;
      ASSERT_EQ(fromCut.bytes, fromWhole.bytes) << id;
      ASSERT_EQ(fromCut.startTime, fromWhole.startTime) << id;
      ASSERT_EQ(fromCut.renderingOffset, fromWhole.renderingOffset) << id;
      ASSERT_EQ(fromCut.isSyncSample, fromWhole.isSyncSample) << id;
    }
  }
}

struct BrokenFragment {
  const char* name;
  Bytes traf;
  const char* errorPart;
};

std::vector<BrokenFragment> BrokenFragments() {
  Bytes shortTfhd = Full({1}, 0, kBaseDataOffset);
  return {
      {"RunCountsMoreThanItHolds", Cat({MakeBox("tfhd", Full({1})), MakeBox("trun", Full({1000, 4, 4}, 0, kSampleSize))}),
       "too short for them"},
      {"RunCountsMillionsOfDefaults", Cat({MakeBox("tfhd", Full({1})), MakeBox("trun", Full({1u << 24}))}),
       "more than a track can hold"},
      {"HeaderOfAnUnknownTrack", Cat({MakeBox("tfhd", Full({9})), MakeBox("trun", Full({1}))}), "does not extend"},
      {"HeaderShorterThanItsFlags", Cat({MakeBox("tfhd", shortTfhd), MakeBox("trun", Full({1}))}),
       "shorter than its flags"},
      {"NoHeader", MakeBox("trun", Full({1})), "no header 'tfhd'"},
      {"RunBeforeTheFile",
       Cat({MakeBox("tfhd", Full({1})), MakeBox("trun", Full({1, static_cast<uint32_t>(-100000)}, 0, kDataOffset))}),
       "starts outside the file"},
      {"DecodeTimeTooShort", Cat({MakeBox("tfhd", Full({1})), MakeBox("tfdt", Bytes{1, 0, 0, 0, 0}),
                                  MakeBox("trun", Full({1}))}),
       "'tfdt' is too short"},
  };
}

class IsoBrokenFragmentTest : public testing::TestWithParam<BrokenFragment> {};

TEST_P(IsoBrokenFragmentTest, IsRefusedWithAReason) {
  Bytes file = FragmentedMovie();
  Append(file, MakeBox("moof", Cat({MakeBox("mfhd", Full({1})), MakeBox("traf", GetParam().traf)})));
  Append(file, MakeBox("mdat", Bytes(16, 0)));
  std::string error;
  EXPECT_FALSE(IsoFile::ReadMemory(file, &error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Iso, IsoBrokenFragmentTest, testing::ValuesIn(BrokenFragments()),
                         [](const testing::TestParamInfo<BrokenFragment>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel::iso
