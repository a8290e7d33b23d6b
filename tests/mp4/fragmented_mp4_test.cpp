// Fragmented MP4 recordings through the MP4 engine: described as plain MP4 (a cut-off one with a
// note), their key frames as ffprobe finds them, and clips of two of them joined into one regular
// MP4 that starts each clip on the key frame at or before its mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_view.h"
#include "base/file_read.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/container_kind.h"
#include "mp4/iso/iso_file.h"
#include "produce/key_frame_listing.h"
#include "produce/lossless_job.h"
#include "support/independent_readers.h"
#include "support/key_frame_probe.h"
#include "support/output_timing.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;

const char* const kFlavours[] = {"fmp4_moof_base.mp4", "fmp4_explicit_base.mp4", "fmp4_implicit_base.mp4",
                                 "fmp4_sidx.mp4", "gst_fmp4.mp4"};

QdMediaInfo Analyzed(const std::filesystem::path& file) {
  QdMediaInfo info;
  EXPECT_TRUE(AnalyzeMediaFile(file, info)) << file;
  return info;
}

// The types of the file's top-level boxes, and of the movie box's children, in file order.
struct Layout {
  std::vector<std::string> top;
  std::vector<std::string> movie;
};

std::vector<std::pair<std::string, ByteView>> Boxes(ByteView bytes) {
  std::vector<std::pair<std::string, ByteView>> boxes;
  for (size_t at = 0; bytes.Has(at, 8);) {
    // A 32-bit size of 1 says that a 64-bit one follows the type.
    const bool large = *bytes.U32BE(at) == 1;
    const uint64_t size = large ? bytes.U64BE(at + 8).value_or(0) : *bytes.U32BE(at);
    const size_t header = large ? 16 : 8;
    if (size < header || !bytes.Has(at, size)) break;
    boxes.emplace_back(std::string(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4),
                       bytes.Sub(at + header, size - header));
    at += size;
  }
  return boxes;
}

Layout LayoutOf(const std::filesystem::path& file) {
  const auto bytes = ReadWholeFile(file, 64u << 20);
  EXPECT_TRUE(bytes) << file;
  Layout layout;
  if (!bytes) return layout;
  for (const auto& [type, payload] : Boxes(ByteView(*bytes))) {
    layout.top.push_back(type);
    if (type == "moov")
      for (const auto& child : Boxes(payload)) layout.movie.push_back(child.first);
  }
  return layout;
}

class FragmentedMp4Flavour : public testing::TestWithParam<const char*> {};

TEST_P(FragmentedMp4Flavour, IsAPlainMp4ForTheMp4Engine) {
  const QdMediaInfo info = Analyzed(Fixture(GetParam()));
  EXPECT_EQ(info.Kind, kKindMp4Family);
  EXPECT_EQ(info.SubKind, kSubKindMp4);
  EXPECT_TRUE(info.Notes.empty());
  ASSERT_EQ(info.StreamCount(), 2);
  EXPECT_EQ(info.Streams[0].RateX1000, 25000);
  // Four or eight seconds, however long the movie header says the movie is.
  EXPECT_TRUE(std::abs(info.Duration - 4000) < 100 || std::abs(info.Duration - 8000) < 100) << info.Duration;
}

// The engine's MP4 timeline counts decode time; ffmpeg's and GStreamer's fragmented files carry
// no edit list, so ffprobe shows each picture its composition offset later. The key packets'
// decode times are the common ground.
TEST_P(FragmentedMp4Flavour, KeyFramesAreFfprobesKeyPackets) {
  const auto file = Fixture(GetParam());
  const QdMediaInfo info = Analyzed(file);
  const auto list = ListKeyFrames(file, info.Kind, info.SubKind);
  ASSERT_TRUE(list);
  const std::vector<int64_t> probed = test::ProbedKeyFrames(file, true);
  ASSERT_GE(probed.size(), 4u);
  ASSERT_EQ(list->KeyFrames.size(), probed.size());
  for (size_t i = 0; i < probed.size(); ++i) EXPECT_NEAR(list->KeyFrames[i].TimeUs, probed[i], 1000) << i;
  EXPECT_NEAR(list->FrameDurationUs, 40000, 1000);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FragmentedMp4Flavour, testing::ValuesIn(kFlavours),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

TEST(FragmentedMp4, ACutOffRecordingSaysSo) {
  const QdMediaInfo info = Analyzed(Fixture("fmp4_cut_short.mp4"));
  EXPECT_EQ(info.SubKind, kSubKindMp4);
  ASSERT_EQ(info.Notes.size(), 1u);
  EXPECT_NE(info.Notes[0].find("cut off"), std::string::npos) << info.Notes[0];
  // Its last second is the fragment that was cut off.
  EXPECT_NEAR(info.Duration, 7000, 100);
}

// A clip as the engine cuts it, from ffprobe's view of the source: its key frame at or before
// the mark (by decode time, the engine's timeline), where that key frame is shown and its
// picture.
struct ProbedClip {
  int64_t startUs = 0;
  int64_t shownUs = 0;
  std::string firstPicture;
};

ProbedClip ProbeClip(const std::filesystem::path& source, int64_t markMs) {
  const std::vector<int64_t> decoded = test::ProbedKeyFrames(source, true);
  const std::vector<int64_t> shown = test::ProbedKeyFrames(source, false);
  EXPECT_EQ(decoded.size(), shown.size());
  const auto after = std::ranges::upper_bound(decoded, markMs * 1000);
  EXPECT_NE(after, decoded.begin());
  const auto key = static_cast<size_t>(after - decoded.begin()) - 1;
  ProbedClip clip;
  clip.startUs = decoded[key];
  clip.shownUs = shown[key];
  for (const test::Picture& picture : test::Pictures(source))
    if (std::llabs(picture.timeUs - shown[key]) < 1000) clip.firstPicture = picture.digest;
  EXPECT_FALSE(clip.firstPicture.empty()) << "no picture shown at " << shown[key];
  return clip;
}

class FragmentedMp4Join : public test::LosslessJobTest {};

TEST_F(FragmentedMp4Join, TwoRecordingsBecomeOneRegularMp4) {
  const auto a = Fixture("fmp4_moof_base.mp4");
  const auto b = Fixture("fmp4_explicit_base.mp4");
  const QdMediaInfo infoA = Analyzed(a);
  const QdMediaInfo infoB = Analyzed(b);
  out = dir / "joined.mp4";
  AddClip(a, 1000, 4000, infoA.Duration);
  AddClip(b, 2000, 6500, infoB.Duration);
  ASSERT_TRUE(RunJoin(infoA.Kind, infoA.SubKind));
  ASSERT_EQ(result, S_OK) << AllLines();

  const Layout layout = LayoutOf(out);
  EXPECT_EQ(std::ranges::count(layout.top, "moov"), 1);
  EXPECT_EQ(std::ranges::count(layout.top, "moof"), 0);
  EXPECT_EQ(std::ranges::count(layout.movie, "mvex"), 0);
  std::string error;
  const auto written = iso::IsoFile::Read(out, &error);
  ASSERT_TRUE(written) << error;
  EXPECT_FALSE(written->IsFragmented());

  const ProbedClip clipA = ProbeClip(a, 1000);
  const ProbedClip clipB = ProbeClip(b, 2000);
  const double seconds = ((4000000 - clipA.startUs) + (6500000 - clipB.startUs)) / 1e6;
  test::ExpectSoundTiming(out, seconds);
  const std::vector<test::Picture> pictures = test::Pictures(out);
  ASSERT_FALSE(pictures.empty());
  const std::optional<int64_t> firstShownUs = test::SourceTimeOfFirstPicture(out, a);
  ASSERT_TRUE(firstShownUs);
  EXPECT_NEAR(*firstShownUs, clipA.shownUs, 1000);
  // The second clip begins with its own key frame's picture, where the first clip ends (both
  // sources show the same pictures, so the first clip may hold it too).
  const auto second = std::ranges::find(pictures.rbegin(), pictures.rend(), clipB.firstPicture, &test::Picture::digest);
  ASSERT_NE(second, pictures.rend());
  EXPECT_NEAR(second->timeUs, 4000000 - clipA.startUs, 40000);

  for (const test::ReaderView& view : test::IndependentViews(out)) {
    SCOPED_TRACE(view.reader);
    ASSERT_TRUE(view.recognised) << view.detail;
    EXPECT_EQ(view.container, "mp4");
    EXPECT_EQ(view.streams, (std::vector<std::string>{"video:h264", "audio:aac"}));
  }
}

TEST_F(FragmentedMp4Join, ACutOffRecordingJoinsWhatItHas) {
  const auto cut = Fixture("fmp4_cut_short.mp4");
  const QdMediaInfo info = Analyzed(cut);
  out = dir / "rescued.mp4";
  AddClip(cut, info.Duration);
  ASSERT_TRUE(RunJoin(info.Kind, info.SubKind));
  ASSERT_EQ(result, S_OK) << AllLines();
  std::string error;
  const auto source = iso::IsoFile::Read(cut, &error);
  ASSERT_TRUE(source) << error;
  const auto written = iso::IsoFile::Read(out, &error);
  ASSERT_TRUE(written) << error;
  const iso::IsoTrack* sourceVideo = source->Track(source->FindTrackId(0));
  const iso::IsoTrack* writtenVideo = written->Track(written->FindTrackId(0));
  ASSERT_TRUE(sourceVideo && writtenVideo);
  EXPECT_EQ(writtenVideo->GetNumberOfSamples(), sourceVideo->GetNumberOfSamples());
  test::ExpectSoundTiming(out, sourceVideo->GetNumberOfSamples() * 0.04);
}

}  // namespace
}  // namespace korvel
