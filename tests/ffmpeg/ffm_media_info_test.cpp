// The FFmpeg analyzer on the fixtures: kinds, the remuxer's stream choice, rates and the
// 1088-line display height, and the rows of the difference table for two such files.
#include "ffmpeg/ffm_media_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/container_kind.h"
#include "mediainfo/difference_rows.h"
#include "ffmpeg/ffm_differences.h"
#include "mediainfo/same_format.h"
#include "produce/english_texts.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;

// The codec ids that CodecId is expected to hold for MPEG-1 and MPEG-2 video.
constexpr uint32_t kMpeg1Video = 1;
constexpr uint32_t kMpeg2Video = 2;

// Stream types in file order, with '-' after an ignored one.
std::string TypesOf(const QdMediaInfo& info) {
  std::string types;
  for (const QdMediaStream& s : info.Streams) {
    // StreamType picks a letter of "OVATD" by index, and std::min sends every type from 4 upward
    // to 'D'. So ps_mpeg2_mp2.mpg, an ignored type-4 stream followed by video (1) and audio (2),
    // becomes "D-VA".
    types += "OVATD"[std::min<int>(s.StreamType, 4)];
    if (s.Ignored) types += '-';
  }
  return types;
}

const QdMediaStream* FirstOfType(const QdMediaInfo& info, uint8_t type) {
  // Ignored streams are skipped. The result is nullptr when no stream matches, which is why the
  // tests assert on it before they dereference it.
  const auto s = std::ranges::find_if(info.Streams, [&](const QdMediaStream& x) { return x.StreamType == type && !x.Ignored; });
  return s == info.Streams.end() ? nullptr : &*s;
}

// One fixture and what DescribeFfmFile must report for it; types is compared whole, so both the
// order and the ignored marks count.
struct KindCase {
  const char* file;
  uint8_t kind;
  uint8_t subKind;
  const char* types;  // video, audio, data ... as TypesOf writes them
};

class FfmMediaInfoKinds : public testing::TestWithParam<KindCase> {};

TEST_P(FfmMediaInfoKinds, DescribesTheStreamsTheRemuxerCopies) {
  const KindCase& c = GetParam();
  QdMediaInfo info;
  ASSERT_TRUE(DescribeFfmFile(Fixture(c.file), info));
  EXPECT_EQ(info.Kind, c.kind);
  EXPECT_EQ(info.SubKind, c.subKind);
  EXPECT_EQ(TypesOf(info), c.types);
  // FileName must hold the very path that was passed in.
  EXPECT_EQ(info.FileName, Fixture(c.file));
  // The detection path reaches the same analyzer for everything but ISO files.
  if (c.kind != kKindMp4Family) {
    // The result has to match on the routed path too, and not only on the direct call.
    QdMediaInfo routed;
    ASSERT_TRUE(AnalyzeMediaFile(Fixture(c.file), routed));
    EXPECT_EQ(routed.Kind, c.kind);
    EXPECT_EQ(TypesOf(routed), c.types);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FfmMediaInfoKinds,
    testing::Values(KindCase{"ps_mpeg1_mp2.mpg", kKindMpegPs, 0, "VA"}, KindCase{"ps_mpeg2_mp2.mpg", kKindMpegPs, 0, "D-VA"},
                    KindCase{"vob_mpeg2_ac3.vob", kKindMpegPs, 0, "VA"},
                    KindCase{"ts_h264_aac.ts", kKindMpegTs, 0, "VA"}, KindCase{"ts_h264_aac.mts", kKindMpegTs, kSubKindBdav, "VA"},
                    KindCase{"ts_mpeg2_ac3.ts", kKindMpegTs, 0, "VA"},
                    // Both sound tracks are copied; a DVD's navigation packets are not.
                    KindCase{"ps_mpeg2_two_audio.mpg", kKindMpegPs, 0, "D-VAA"},
                    KindCase{"m4a_aac.m4a", kKindMp4Family, 0, "A"}, KindCase{"mov_h264_aac.mov", kKindMp4Family, 0, "VA"}),
    [](const testing::TestParamInfo<KindCase>& info) {
      std::string name = info.param.file;
      // Every character that is not a letter or digit becomes '_' so the name is a valid test
      // name. ts_h264_aac.ts and ts_h264_aac.mts turn into ts_h264_aac_ts and ts_h264_aac_mts and
      // stay distinct.
      std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

TEST(FfmMediaInfoTest, MatroskaOggAndUnreadableFilesAreRefusedWithKindZero) {
  test::TempDir dir;
  const auto garbage = dir / "garbage.mpg";
  // 4096 repeated bytes under an .mpg name: a file that opens and has a media extension but holds
  // nothing a demuxer can read.
  test::WriteFileBytes(garbage, std::vector<uint8_t>(4096, 0x5A));
  for (const auto& file : {Fixture("mkv_mpeg4_mp3.mkv"), Fixture("ogg_theora_vorbis.ogg"), Fixture("tiny_15_bytes.bin"),
                           garbage, dir / "missing.ts"}) {
    SCOPED_TRACE(file.string());
    QdMediaInfo info;
    EXPECT_FALSE(DescribeFfmFile(file, info));
    EXPECT_EQ(info.Kind, 0);
    // A refused file must leave Kind at zero and no streams behind, not a partly filled
    // description.
    EXPECT_TRUE(info.Streams.empty());
    QdMediaInfo routed;
    // Another analyzer may still accept the file, but then it has to report kind 0; only a success
    // with a nonzero kind fails this test.
    EXPECT_FALSE(AnalyzeMediaFile(file, routed) && routed.Kind != 0);
  }
}

TEST(FfmMediaInfoTest, EverySoundTrackIsDescribedAndCompared) {
  QdMediaInfo info;
  ASSERT_TRUE(DescribeFfmFile(Fixture("ps_mpeg2_two_audio.mpg"), info));
  std::vector<const QdMediaStream*> audio;
  for (const QdMediaStream& s : info.Streams)
    if (s.StreamType == kStreamAudio) audio.push_back(&s);
  ASSERT_EQ(audio.size(), 2u);
  for (const uint32_t channels : {2u, 6u}) {
    // The two tracks are found by channel count (2 and 6) and not by position, so the test does
    // not depend on the order in which the demuxer lists them.
    const auto track = std::ranges::find_if(audio, [&](const QdMediaStream* s) { return s->Channels == channels; });
    ASSERT_NE(track, audio.end()) << channels;
    EXPECT_FALSE((*track)->Ignored) << channels;
  }
  // The video and both sound tracks; the DVD navigation stream is ignored.
  EXPECT_EQ(info.ComparableCount(), 3);
}

TEST(FfmMediaInfoTest, VideoAndAudioFieldsComeFromTheDemuxer) {
  QdMediaInfo info;
  ASSERT_TRUE(DescribeFfmFile(Fixture("ps_mpeg1_mp2.mpg"), info));
  const QdMediaStream* video = FirstOfType(info, kStreamVideo);
  const QdMediaStream* audio = FirstOfType(info, kStreamAudio);
  ASSERT_TRUE(video && audio);
  // A 160x120 stream whose display height equals its coded height, since nothing is cropped.
  EXPECT_EQ(video->CodecId, kMpeg1Video);
  EXPECT_EQ(video->Width, 160);
  EXPECT_EQ(video->Height, 120);
  EXPECT_EQ(video->DisplayHeight, 120u);
  // RateX1000 is the frame rate times 1000, so 25000 means 25 frames per second.
  EXPECT_EQ(video->RateX1000, 25000);
  EXPECT_EQ(video->TimeBase, 11u);  // 1/90000 x 1e6, truncated
  EXPECT_EQ(audio->SampleRate, 44100u);
  EXPECT_EQ(audio->Channels, 1u);
  EXPECT_EQ(audio->FrameSize, 1152u);
  // Audio has no real frame rate.
  EXPECT_EQ(audio->RateX1000, 0);
}

TEST(FfmMediaInfoTest, Mpeg2Of1920x1088HasDisplayHeight1080) {
  QdMediaInfo info;
  ASSERT_TRUE(DescribeFfmFile(Fixture("ts_mpeg2_1088.ts"), info));
  const QdMediaStream* video = FirstOfType(info, kStreamVideo);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->CodecId, kMpeg2Video);
  // Height keeps the coded 1088 lines and DisplayHeight carries the 1080 that is shown; both are
  // checked so that neither one replaces the other.
  EXPECT_EQ(video->Height, 1088);
  EXPECT_EQ(video->DisplayHeight, 1080u);
}

TEST(FfmMediaInfoTest, CliInfoShowsTheKindsAndTheRemuxersChoice) {
  // All three files go to one CLI run, and each expected text is searched for anywhere in its
  // output. The numbers in brackets follow Kind/SubKind, and (4/1) matches the kSubKindBdav of the
  // .mts fixture.
  const test::CliRun run = test::RunCli("info --details " + test::Quoted(Fixture("ts_mpeg2_1088.ts")) + " " +
                                        test::Quoted(Fixture("ps_mpeg2_two_audio.mpg")) + " " +
                                        test::Quoted(Fixture("ts_h264_aac.mts")));
  // The whole output is printed on failure so the missing line can be seen.
  EXPECT_EQ(run.exitCode, 0) << run.out;
  for (const char* text : {"Kind: MPEG2-TS (4/0)", "Height           1088", "DisplayHeight    1080",
                           "Kind: MPEG-PS (3/0)", "Streams: 4 (3 comparable)", "Ignored          1", "Kind: BDAV M2TS (4/1)"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

TEST(FfmMediaInfoTest, ProgramAndTransportStreamsWithTheSameStreamsJoin) {
  QdMediaInfo ps;
  QdMediaInfo ts;
  ASSERT_TRUE(AnalyzeMediaFile(Fixture("ps_mpeg2_mp2.mpg"), ps));
  ASSERT_TRUE(AnalyzeMediaFile(Fixture("ts_mpeg2_mp2.ts"), ts));
  QdMISameChk chk;
  // The program stream's DVD navigation stream is ignored, so it does not count against a
  // transport stream that has none.
  EXPECT_EQ(ps.ComparableCount(), 2);
  // Only the two comparable streams of each side take part in the check.
  EXPECT_TRUE(IsSameFormat(&ps, &ts, &chk));
  QdMediaInfo vob;
  ASSERT_TRUE(AnalyzeMediaFile(Fixture("vob_mpeg2_ac3.vob"), vob));
  // The same chk is reused; after this false result it describes the pair that differs, and that
  // difference is in the audio stream.
  EXPECT_FALSE(IsSameFormat(&ps, &vob, &chk));
  EXPECT_EQ(chk.Stream1->StreamType, kStreamAudio);
}

class FfmDifferenceRowsTest : public test::EnglishTexts {};

TEST_F(FfmDifferenceRowsTest, NameTheCodecsOfTheVideoPair) {
  QdMediaInfo a;
  QdMediaInfo b;
  ASSERT_TRUE(AnalyzeMediaFile(Fixture("ts_h264_aac.ts"), a));
  ASSERT_TRUE(AnalyzeMediaFile(Fixture("ts_mpeg2_ac3.ts"), b));
  QdMISameChk chk;
  // It is not fixed which differing pair IsSameFormat records first, so the rows checked further
  // down depend on chk.Stream1's type.
  ASSERT_FALSE(IsSameFormat(&a, &b, &chk));
  ASSERT_TRUE(chk.Stream1 && chk.Stream2);
  TDifferenceRows rows;
  ListFfmDifferences(chk, rows);
  // Labels, Values1 and Values2 are parallel arrays; equal sizes make the index that row computes
  // valid in all three.
  ASSERT_EQ(rows.Labels.size(), rows.Values1.size());
  ASSERT_EQ(rows.Labels.size(), rows.Values2.size());
  const auto row = [&](const std::string& label) -> std::pair<std::string, std::string> {
    const auto at = std::ranges::find(rows.Labels, label);
    if (at == rows.Labels.end()) return {"<none>", "<none>"};
    const auto i = static_cast<size_t>(at - rows.Labels.begin());
    return {rows.Values1[i], rows.Values2[i]};
  };
  if (chk.Stream1->StreamType == kStreamVideo) {
    EXPECT_EQ(row("Frame rate"), (std::pair<std::string, std::string>{"25.00", "25.00"}));
    // The labels are built from LangStr, which under the EnglishTexts fixture gives the English
    // words; the codec names are FFmpeg's own short names.
    EXPECT_EQ(row(LangStr("Base", "Video") + " " + LangStr("Base", "Codec")), (std::pair<std::string, std::string>{"h264", "mpeg2video"}));
    EXPECT_EQ(row(LangStr("Base", "Video") + " " + LangStr("Base", "Size")), (std::pair<std::string, std::string>{"160 x 120", "160 x 120"}));
  } else {
    EXPECT_EQ(row(LangStr("Base", "Audio") + " " + LangStr("Base", "Codec")), (std::pair<std::string, std::string>{"aac", "ac3"}));
    // Only the first file's channel count is checked here.
    EXPECT_EQ(row(LangStr("Base", "Audio") + " Channels").first, "1");
  }
  // The same rows reach the table korvel-cli check prints.
  const TDifferenceRows table = FormatDifferenceRows(chk);
  // Every row ListFfmDifferences makes must appear among the labels of the full table. Order and
  // values are not compared.
  for (const std::string& label : rows.Labels) EXPECT_NE(std::ranges::find(table.Labels, label), table.Labels.end()) << label;
}

}  // namespace
}  // namespace korvel
