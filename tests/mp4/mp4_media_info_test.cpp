// The MP4 analyzer: track descriptions turned into a media description, the sub-kind that
// picks the engine, and what it makes of the fixture files.
#include "mp4/mp4_media_info.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/container_kind.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;

// The first bytes of a file whose "ftyp" box names majorBrand, followed by an empty movie box.
std::vector<uint8_t> BrandedHead(const std::string& majorBrand) {
  // The ftyp box is 20 bytes: the 8-byte header, the major brand, a zero minor version, and the
  // brand again as the only compatible brand. majorBrand must therefore be four characters for the
  // size to hold. The moov box after it is only its 8-byte header.
  std::vector<uint8_t> bytes{0, 0, 0, 20, 'f', 't', 'y', 'p'};
  bytes.insert(bytes.end(), majorBrand.begin(), majorBrand.end());
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  bytes.insert(bytes.end(), majorBrand.begin(), majorBrand.end());
  bytes.insert(bytes.end(), {0, 0, 0, 8, 'm', 'o', 'o', 'v'});
  return bytes;
}

std::unique_ptr<SMP4TrackInfo> Track(const std::string& type, const std::string& codec) {
  // Language defaults to und, and Classify sets the flags as a reader would.
  auto track = std::make_unique<SMP4TrackInfo>();
  track->TrackType = type;
  track->MediaDataName = codec;
  track->Language = "und";
  track->Classify();
  return track;
}

class Mp4MediaInfoTest : public testing::Test {
protected:
  // A description named after a file of the given brand.
  QdMediaInfo Branded(const std::string& majorBrand) {
    // Each call writes a new numbered file, so one test can build several descriptions without
    // overwriting any.
    const auto file = dir / ("branded" + std::to_string(++files_) + ".mp4");
    test::WriteFileBytes(file, BrandedHead(majorBrand));
    QdMediaInfo info;
    info.FileName = file;
    return info;
  }

  void Add(std::unique_ptr<SMP4TrackInfo> track) {
    // Index is the slot the track is about to fill, which keeps it equal to its position in
    // Tracks.
    track->Index = fileInfo.TrackCount();
    fileInfo.Tracks.push_back(std::move(track));
  }

  test::TempDir dir;
  SMP4FileInfo fileInfo;

private:
  int files_ = 0;
};

// Five tracks go in and five streams come out, with one Matched entry each. Only the video stream
// and the two audio streams count as comparable, and both text tracks are marked Ignored.
TEST_F(Mp4MediaInfoTest, EveryTrackBecomesAStreamAndOnlyVideoAndAudioAreCompared) {
  auto video = Track("vide", "avc1");
  video->TimeScale = 12800;
  video->BitRate = 250000;
  video->Width = 1920;
  video->Height = 1080;
  video->FrameRate = 29.97002997;
  video->EsConfiguration = {1, 0x64, 0, 0x28};
  video->SequenceParameterSets = {0x67, 0x64, 0x67, 0x4D};  // two sets, raw, one after the other
  video->PictureParameterSets = {0x68, 0xEE};
  Add(std::move(video));

  auto aac = Track("soun", "mp4a");
  aac->TimeScale = 44100;
  aac->Language = "eng";
  aac->Channels = 2;
  aac->EsdsObjectType = 0x40;
  aac->Mpeg4AudioType = 2;
  aac->EsConfiguration = {0x12, 0x10};
  Add(std::move(aac));

  auto ac3 = Track("soun", "ac-3");
  ac3->TimeScale = 44100;
  ac3->Ac3Params = {1, 8, 0, 7, 1, 10};
  // acmod 7 with the low-frequency bit gives 5 + 1 = 6 channels, and fscod 1 gives 44100; both are
  // checked on the stream below.
  ac3->Channels = Ac3ChannelCount(7, 1);
  ac3->SampleRate = Ac3SampleRate(1);
  Add(std::move(ac3));

  auto subtitle = Track("sbtl", "tx3g");
  subtitle->Width = 640;
  subtitle->Height = 48;
  subtitle->FrameRate = 2;
  Add(std::move(subtitle));
  Add(Track("text", "text"));

  QdMediaInfo info = Branded("isom");
  // The isom brand with only supported tracks gives the plain MP4 sub-kind.
  ASSERT_EQ(LoadMp4Info(info, &fileInfo), S_OK);
  EXPECT_EQ(info.Kind, kKindMp4Family);
  EXPECT_EQ(info.SubKind, kSubKindMp4);
  ASSERT_EQ(info.StreamCount(), 5);
  EXPECT_EQ(info.ComparableCount(), 3);
  EXPECT_EQ(info.Matched.size(), 5u);

  const QdMediaStream& v = info.Streams[0];
  EXPECT_EQ(v.StreamType, kStreamVideo);
  EXPECT_EQ(v.TrackTypeName, "vide");
  EXPECT_EQ(v.MediaDataName, "avc1");
  EXPECT_EQ(v.TimeBase, 12800u);
  EXPECT_EQ(v.BitRate, 250000u);
  // RateX1000 is the frame rate times 1000 with the fraction dropped: 29.97002997 gives 29970.
  EXPECT_EQ(v.RateX1000, 29970);
  EXPECT_EQ(v.Width, 1920);
  EXPECT_EQ(v.Height, 1080);
  // The codec configuration goes unchanged into Extra1, the sequence parameter sets into Extra2
  // and the picture parameter sets into Extra3.
  EXPECT_EQ(v.Extra1, (std::vector<uint8_t>{1, 0x64, 0, 0x28}));
  EXPECT_EQ(v.Extra2, (std::vector<uint8_t>{0x67, 0x64, 0x67, 0x4D}));
  EXPECT_EQ(v.Extra3, (std::vector<uint8_t>{0x68, 0xEE}));
  EXPECT_FALSE(v.Ignored);

  const QdMediaStream& a = info.Streams[1];
  EXPECT_EQ(a.Index, 1);
  EXPECT_EQ(a.StreamType, kStreamAudio);
  EXPECT_EQ(a.Language, "eng");
  EXPECT_EQ(a.Channels, 2u);
  // AAC reports no sample rate here, even though its time scale is 44100.
  EXPECT_EQ(a.SampleRate, 0u);
  EXPECT_EQ(a.EsdsObjectType, 0x40);
  EXPECT_EQ(a.Mpeg4AudioType, 2);
  EXPECT_EQ(a.RateX1000, 0);  // a frame rate means nothing for audio
  EXPECT_EQ(a.Extra1, (std::vector<uint8_t>{0x12, 0x10}));

  const QdMediaStream& d = info.Streams[2];
  EXPECT_EQ(d.Channels, 6u);
  EXPECT_EQ(d.SampleRate, 44100u);
  EXPECT_EQ(d.Ac3Params, (std::array<uint8_t, 6>{1, 8, 0, 7, 1, 10}));

  const QdMediaStream& s = info.Streams[3];
  EXPECT_EQ(s.StreamType, kStreamText);
  EXPECT_EQ(s.Width, 640);
  // A subtitle keeps its frame rate, 2 giving 2000, even though it is not compared.
  EXPECT_EQ(s.RateX1000, 2000);
  EXPECT_TRUE(s.Ignored);

  // A text track becomes an other stream, while the sbtl subtitle above becomes a text stream.
  EXPECT_EQ(info.Streams[4].StreamType, kStreamOther);
  EXPECT_TRUE(info.Streams[4].Ignored);
}

struct SubKindCase {
  const char* brand;
  const char* extraType;  // a track added to H.264 video and AAC audio; "" for none
  const char* extraCodec;
  uint8_t subKind;
};

// Brings the fixture's temp dir and Add into a parameterized test.
class Mp4MediaInfoSubKindTest : public Mp4MediaInfoTest, public testing::WithParamInterface<SubKindCase> {};

TEST_P(Mp4MediaInfoSubKindTest, TheBrandAndTheTracksPickTheSubKind) {
  const SubKindCase& c = GetParam();
  Add(Track("vide", "avc1"));
  Add(Track("soun", "mp4a"));
  // An empty extraType adds nothing beyond the video and AAC tracks.
  if (*c.extraType) Add(Track(c.extraType, c.extraCodec));
  QdMediaInfo info = Branded(c.brand);
  ASSERT_EQ(LoadMp4Info(info, &fileInfo), S_OK);
  EXPECT_EQ(info.SubKind, c.subKind);
}

INSTANTIATE_TEST_SUITE_P(
    Mp4Brands, Mp4MediaInfoSubKindTest,
    testing::Values(SubKindCase{"isom", "", "", kSubKindMp4}, SubKindCase{"mp42", "vide", "mp4v", kSubKindMp4},
                    SubKindCase{"isom", "soun", "ac-3", kSubKindMp4},
                    // A track the MP4 producer cannot copy sends the file to the FFmpeg engine ...
                    SubKindCase{"isom", "vide", "SVQ3", kSubKindMp4Unsupported},
                    SubKindCase{"mp41", "soun", "samr", kSubKindMp4Unsupported},
                    // ... but a track it never copies does not.
                    SubKindCase{"isom", "text", "text", kSubKindMp4}, SubKindCase{"isom", "hint", "rtp ", kSubKindMp4},
                    // Other brands go to the FFmpeg engine whatever their tracks.
                    SubKindCase{"qt  ", "vide", "SVQ3", kSubKindMov}, SubKindCase{"M4A ", "", "", kSubKindM4a},
                    SubKindCase{"M4V ", "", "", kSubKindM4v}, SubKindCase{"3gp6", "", "", kSubKind3gp},
                    SubKindCase{"3g2a", "", "", kSubKind3g2}, SubKindCase{"avc1", "vide", "SVQ3", kSubKindMp4Other}));

// Without a file description the call fails. The kind is still set to the MP4 family, and streams
// allocated beforehand are dropped.
TEST_F(Mp4MediaInfoTest, WithoutAFileDescriptionItFailsAsAnMp4File) {
  QdMediaInfo info = Branded("isom");
  info.AllocStreams(2);
  EXPECT_EQ(LoadMp4Info(info, nullptr), E_FAIL);
  EXPECT_EQ(info.Kind, kKindMp4Family);
  EXPECT_EQ(info.StreamCount(), 0);
}

TEST_F(Mp4MediaInfoTest, TracksTheReaderCouldNotFillAreLeftOutButPositionsKept) {
  // Slots 0 and 2 stay null, as SetTrackCount leaves them.
  fileInfo.SetTrackCount(3);
  fileInfo.Tracks[1] = Track("soun", "mp4a");
  QdMediaInfo info;
  info.FileName = dir / "gone.mp4";  // unreadable: no brand, no sub-kind
  ASSERT_EQ(LoadMp4Info(info, &fileInfo), S_OK);
  EXPECT_EQ(info.SubKind, 0);
  ASSERT_EQ(info.StreamCount(), 1);
  // The single stream keeps its track's Index of 1 rather than being renumbered to 0.
  EXPECT_EQ(info.Streams[0].Index, 1);
}

struct FixtureCase {
  const char* file;
  uint8_t subKind;
};

class Mp4MediaInfoFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(Mp4MediaInfoFixtureTest, TheSubKindComesFromTheFilesBrand) {
  QdMediaInfo info;
  info.FileName = Fixture(GetParam().file);
  // An empty description leaves only the file's own ftyp to decide the sub-kind.
  const SMP4FileInfo noTracks;
  ASSERT_EQ(LoadMp4Info(info, &noTracks), S_OK);
  EXPECT_EQ(info.SubKind, GetParam().subKind);
}

INSTANTIATE_TEST_SUITE_P(Mp4Fixtures, Mp4MediaInfoFixtureTest,
                         testing::Values(FixtureCase{"mp4_h264_aac.mp4", kSubKindMp4},
                                         FixtureCase{"mov_h264_aac.mov", kSubKindMov},
                                         FixtureCase{"3gp_h264_aac.3gp", kSubKind3gp},
                                         FixtureCase{"m4a_aac.m4a", kSubKindM4a}));

// Runs the whole analysis on a fixture, so every value comes from the file rather than from a
// hand-made description.
TEST(Mp4MediaInfoFileTest, DescribesTheCodecsOfAnH264AndAacFile) {
  QdMediaInfo info;
  ASSERT_TRUE(AnalyzeMediaFile(Fixture("mp4_h264_aac.mp4"), info));
  EXPECT_EQ(info.FileName, Fixture("mp4_h264_aac.mp4"));
  ASSERT_EQ(info.StreamCount(), 2);
  const QdMediaStream& v = info.Streams[0];
  EXPECT_EQ(v.Width, 160);
  EXPECT_EQ(v.Height, 120);
  EXPECT_EQ(v.RateX1000, 25000);
  EXPECT_GT(v.TimeBase, 0u);
  EXPECT_EQ(v.Language, "und");
  ASSERT_FALSE(v.Extra1.empty());
  EXPECT_EQ(v.Extra1[0], 1);  // the avcC record's version
  ASSERT_FALSE(v.Extra2.empty());
  EXPECT_EQ(v.Extra2[0] & 0x1F, 7);  // a sequence parameter set, without start code or length
  ASSERT_FALSE(v.Extra3.empty());
  // The low five bits of the first byte are the H.264 NAL unit type, which is 8 for a picture
  // parameter set.
  EXPECT_EQ(v.Extra3[0] & 0x1F, 8);
  const QdMediaStream& a = info.Streams[1];
  EXPECT_EQ(a.TimeBase, 44100u);
  EXPECT_GT(a.Channels, 0u);
  EXPECT_EQ(a.SampleRate, 0u);  // only AC-3 tracks report a rate
  EXPECT_EQ(a.EsdsObjectType, 0x40);
  EXPECT_EQ(a.Mpeg4AudioType, 2);  // AAC LC
  EXPECT_FALSE(a.Extra1.empty());
  // AAC carries a single configuration, so Extra2 stays empty.
  EXPECT_TRUE(a.Extra2.empty());
}

TEST(Mp4MediaInfoFileTest, Ac3TakesChannelsAndRateFromItsDac3Box) {
  QdMediaInfo info;
  // fscod 0 gives 48000. One channel means acmod 1 with the low-frequency bit clear.
  ASSERT_TRUE(DescribeMp4File(Fixture("mp4_h264_ac3.mp4"), info));
  ASSERT_EQ(info.StreamCount(), 2);
  const QdMediaStream& a = info.Streams[1];
  EXPECT_EQ(a.MediaDataName, "ac-3");
  EXPECT_EQ(a.Channels, 1u);  // acmod 1: mono
  EXPECT_EQ(a.SampleRate, 48000u);
  EXPECT_EQ(a.Ac3Params[0], 0);  // fscod
  EXPECT_EQ(a.Ac3Params[3], 1);  // acmod
}

TEST(Mp4MediaInfoFileTest, AFileWithoutMovieIsAnMp4FileWithoutDescription) {
  test::TempDir dir;
  const auto head = ReadFileHead(Fixture("mp4_h264_aac.mp4"), 2000);  // the movie box is at the end
  ASSERT_TRUE(head);
  test::WriteFileBytes(dir / "cut.mp4", *head);
  QdMediaInfo info;
  // Analysis fails without a movie box. The kind and file name are still filled in, and no stream
  // is left.
  EXPECT_FALSE(AnalyzeMediaFile(dir / "cut.mp4", info));
  EXPECT_EQ(info.Kind, kKindMp4Family);
  EXPECT_EQ(info.StreamCount(), 0);
  EXPECT_EQ(info.FileName, dir / "cut.mp4");
}

struct TrackExpectation {
  const char* type;
  const char* codec;
  // 0 or 1, because the JSON holds Ignored as a number; 1 - ignored then counts the comparable
  // streams.
  int ignored;
};

struct CliCase {
  const char* file;
  int subKind;
  const char* kindName;
  std::vector<TrackExpectation> tracks;
};

// All six files go to a single info --json run, which must print an array with one object per file
// in argument order.
TEST(Mp4MediaInfoCliTest, InfoDescribesEveryMemberOfTheFamily) {
  const std::vector<CliCase> cases{
      {"mp4_h264_aac.mp4", kSubKindMp4, "MP4", {{"vide", "avc1", 0}, {"soun", "mp4a", 0}}},
      {"mov_h264_aac.mov", kSubKindMov, "MOV", {{"vide", "avc1", 0}, {"soun", "mp4a", 0}}},
      {"3gp_h264_aac.3gp", kSubKind3gp, "3GP", {{"vide", "avc1", 0}, {"soun", "mp4a", 0}}},
      {"m4a_aac.m4a", kSubKindM4a, "M4A", {{"soun", "mp4a", 0}}},
      {"mp4_h264_ac3.mp4", kSubKindMp4, "MP4", {{"vide", "avc1", 0}, {"soun", "ac-3", 0}}},
      {"mp4_h264_text.mp4", kSubKindMp4, "MP4", {{"vide", "avc1", 0}, {"sbtl", "tx3g", 1}}},
  };
  std::string arguments = "info --json";
  for (const CliCase& c : cases) arguments += " " + test::Quoted(Fixture(c.file));
  const test::CliRun run = test::RunCli(arguments, false);
  // On failure, the printed output is shown alongside the exit code.
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const CliCase& c = cases[i];
    const auto& file = json[i];
    SCOPED_TRACE(c.file);
    EXPECT_EQ(file["Kind"], kKindMp4Family);
    EXPECT_EQ(file["SubKind"], c.subKind);
    EXPECT_EQ(file["KindName"], c.kindName);
    ASSERT_EQ(file["Streams"].size(), c.tracks.size());
    int comparable = 0;
    for (size_t t = 0; t < c.tracks.size(); ++t) {
      EXPECT_EQ(file["Streams"][t]["TrackTypeName"], c.tracks[t].type);
      EXPECT_EQ(file["Streams"][t]["MediaDataName"], c.tracks[t].codec);
      EXPECT_EQ(file["Streams"][t]["Ignored"], c.tracks[t].ignored);
      comparable += 1 - c.tracks[t].ignored;
    }
    // ComparableCount must equal the number of tracks not marked Ignored, so the file with a tx3g
    // subtitle counts 1.
    EXPECT_EQ(file["ComparableCount"], comparable);
  }
}

}  // namespace
}  // namespace korvel
