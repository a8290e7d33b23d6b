// Reading track descriptions: from a track as the ISO layer presents it, and from real files.
#include "mp4/mp4_source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korvel {
namespace {

using Bytes = std::vector<uint8_t>;

// A track with the answers a test sets; samples are never asked for while describing.
struct FakeTrack : iso::IsoTrack {
  // Fields a test fills in to control what the getters below return; language starts as "und",
  // which the H.264 test expects back unchanged.
  std::string type, codec, language = "und";
  uint32_t timeScale = 1000;
  uint64_t duration = 0;
  int32_t channels = 0;
  uint16_t width = 0, height = 0;
  double frameRate = 0;
  // Left empty unless a test sets it, so GetAc3Specific reports no dac3 box by default.
  std::optional<iso::Ac3SpecificBox> ac3;
  Bytes esConfiguration, svq3;
  std::vector<Bytes> sps, pps;

  // Every fake track reports ID 7, the TrackId the first test expects.
  iso::MP4TrackId GetId() const override { return 7; }
  bool IsEnabled() const override { return true; }
  iso::MP4TrackId GetChapterTrackId() const override { return iso::MP4_INVALID_TRACK_ID; }
  std::string GetType() const override { return type; }
  std::string GetMediaDataName() const override { return codec; }
  std::string GetLanguage() const override { return language; }
  uint32_t GetTimeScale() const override { return timeScale; }
  iso::MP4Duration GetDuration() const override { return duration; }
  // An invalid duration here is what the reader turns into kMp4NoFixedSampleDuration.
  iso::MP4Duration GetFixedSampleDuration() const override { return iso::MP4_INVALID_DURATION; }
  uint32_t GetNumberOfSamples() const override { return 50; }
  uint32_t GetBitRate() const override { return 128000; }
  uint32_t GetMaxSampleSize() const override { return 0; }
  uint16_t GetVideoWidth() const override { return width; }
  uint16_t GetVideoHeight() const override { return height; }
  iso::DisplayMatrix GetDisplayMatrix() const override { return iso::kUnityMatrix; }
  double GetVideoFrameRate() const override { return frameRate; }
  int32_t GetAudioChannels() const override { return channels; }
  // Returned for every codec, yet the video test expects EsdsObjectType 0, so the reader copies it
  // only for audio.
  uint8_t GetEsdsObjectTypeId() const override { return 0x40; }
  uint8_t GetAudioMpeg4Type() const override { return 2; }
  std::optional<iso::Ac3SpecificBox> GetAc3Specific() const override { return ac3; }
  Bytes GetESConfiguration() const override { return esConfiguration; }
  std::vector<Bytes> GetH264SequenceParameterSets() const override { return sps; }
  std::vector<Bytes> GetH264PictureParameterSets() const override { return pps; }
  Bytes GetSvq3Metadata() const override { return svq3; }
  Bytes GetSampleDescriptionEntry() const override { return {}; }
  // Reading always fails, so any description a test checks cannot depend on sample data.
  bool ReadSample(iso::MP4SampleId, iso::MP4Sample&, std::string*) const override { return false; }
  iso::MP4Timestamp GetSampleTime(iso::MP4SampleId) const override { return 0; }
  iso::MP4Duration GetSampleDuration(iso::MP4SampleId) const override { return 0; }
  int64_t GetSampleRenderingOffset(iso::MP4SampleId) const override { return 0; }
  bool GetSampleSync(iso::MP4SampleId) const override { return false; }
  uint32_t GetSampleSize(iso::MP4SampleId) const override { return 0; }
  iso::MP4SampleId GetSampleIdFromTime(iso::MP4Timestamp, bool) const override { return 0; }
};

TEST(Mp4FileInfoReaderTest, H264TrackKeepsItsConfigurationAndEveryParameterSetRaw) {
  FakeTrack track;
  track.type = "vide";
  track.codec = "avc1";
  track.timeScale = 12800;
  // 25600 ticks at 12800 per second make 2 s, which is 2000000 µs in Duration below.
  track.duration = 25600;
  track.width = 160;
  track.height = 120;
  track.frameRate = 25;
  track.esConfiguration = {1, 0x64, 0, 0x0C};
  track.sps = {{0x67, 0x64, 0x00}, {0x67, 0x4D}};
  track.pps = {{0x68, 0xEE}, {0x68, 0xCE}};
  const auto info = ReadTrackInfo(track, 3);
  EXPECT_EQ(info->Index, 3u);
  EXPECT_EQ(info->TrackId, 7u);
  EXPECT_EQ(info->Duration, 2000000u);  // microseconds
  EXPECT_EQ(info->FixedSampleDuration, kMp4NoFixedSampleDuration);
  EXPECT_EQ(info->SampleCount, 50u);
  EXPECT_EQ(info->Language, "und");
  EXPECT_TRUE(info->IsH264);
  EXPECT_TRUE(info->Supported);
  EXPECT_EQ(info->Width, 160);
  EXPECT_EQ(info->FrameRate, 25);
  EXPECT_EQ(info->EsConfiguration, track.esConfiguration);
  // The sets are joined byte for byte in order with no length or start code between them: 3 + 2
  // bytes give these 5.
  EXPECT_EQ(info->SequenceParameterSets, (Bytes{0x67, 0x64, 0x00, 0x67, 0x4D}));
  EXPECT_EQ(info->PictureParameterSets, (Bytes{0x68, 0xEE, 0x68, 0xCE}));
  EXPECT_EQ(info->Channels, 0);  // audio fields stay empty for video
  EXPECT_EQ(info->EsdsObjectType, 0);
}

// The dac3 box overrides the sample entry: the reader reports 6 channels and 44100 Hz although the
// entry claims 2 channels.
TEST(Mp4FileInfoReaderTest, Ac3ChannelsAndRateComeFromItsDac3Box) {
  FakeTrack track;
  track.type = "soun";
  track.codec = "ac-3";
  track.channels = 2;  // what the sample entry claims
  track.ac3 = iso::Ac3SpecificBox{1, 8, 0, 7, 1, 10};
  const auto info = ReadTrackInfo(track, 0);
  EXPECT_EQ(info->Channels, 6);
  EXPECT_EQ(info->SampleRate, 44100u);
  EXPECT_EQ(info->Ac3Params, (std::array<uint8_t, 6>{1, 8, 0, 7, 1, 10}));
  // The ESDS object type is copied for AC-3 as well, not only for mp4a.
  EXPECT_EQ(info->EsdsObjectType, 0x40);

  track.codec = "mp4a";  // the box means nothing to other codecs
  // The same track read as mp4a: channels come from the sample entry, the sample rate stays 0 and
  // the AC-3 parameters stay zero.
  const auto aac = ReadTrackInfo(track, 0);
  EXPECT_EQ(aac->Channels, 2);
  EXPECT_EQ(aac->SampleRate, 0u);
  EXPECT_EQ(aac->Ac3Params, (std::array<uint8_t, 6>{}));
  EXPECT_EQ(aac->Width, 0);
}

// A subtitle track is neither video nor audio, yet it keeps its frame size and rate; it is marked
// Skipped but still Carried, and its ES configuration is dropped.
TEST(Mp4FileInfoReaderTest, SubtitlesGetAFrameButAreSkippedWithoutConfiguration) {
  FakeTrack track;
  track.type = "sbtl";
  track.codec = "tx3g";
  track.width = 640;
  track.height = 48;
  track.frameRate = 1.5;
  track.esConfiguration = {9, 9};
  const auto info = ReadTrackInfo(track, 2);
  EXPECT_FALSE(info->IsVideo);
  EXPECT_FALSE(info->IsAudio);
  EXPECT_TRUE(info->Skipped);
  EXPECT_TRUE(info->IsTimedText);
  EXPECT_TRUE(info->Carried());
  EXPECT_EQ(info->Width, 640);
  EXPECT_EQ(info->Height, 48);
  EXPECT_EQ(info->FrameRate, 1.5);
  EXPECT_TRUE(info->EsConfiguration.empty());
}

// SVQ3 keeps its raw metadata but is not Supported, and no H.264 parameter sets are collected for
// it.
TEST(Mp4FileInfoReaderTest, Svq3VideoKeepsItsMetadata) {
  FakeTrack track;
  track.type = "vide";
  track.codec = "SVQ3";
  track.svq3 = {'S', 'E', 'Q', 'H'};
  const auto info = ReadTrackInfo(track, 0);
  EXPECT_EQ(info->Svq3Metadata, track.svq3);
  EXPECT_FALSE(info->Supported);
  EXPECT_TRUE(info->SequenceParameterSets.empty());
}

TEST(Mp4FileInfoReaderTest, BlankMissingAndForeignFilesAreNotDescribed) {
  test::TempDir dir;
  // A file of 64 identical bytes, which the reader must not accept as an ISO file.
  const std::vector<uint8_t> notIso(64, 0x47);
  test::WriteFileBytes(dir / "garbage.mp4", notIso);
  TMp4SourceReader reader;
  // A path that is blank after whitespace gives null, just as an empty, missing or unreadable one
  // does.
  EXPECT_EQ(reader.DescribeFile("   "), nullptr);
  EXPECT_EQ(reader.DescribeFile(""), nullptr);
  EXPECT_EQ(reader.DescribeFile(dir / "missing.mp4"), nullptr);
  EXPECT_EQ(reader.DescribeFile(dir / "garbage.mp4"), nullptr);
  // A failed open must leave Source null rather than keep a half-opened file.
  EXPECT_FALSE(reader.OpenSource(dir / "garbage.mp4"));
  EXPECT_EQ(reader.Source(), nullptr);
}

// OpenSource fills CurrentInfo, and ReadFileInfo copies it out until CloseSource drops the source.
TEST(Mp4FileInfoReaderTest, OpenSourceDescribesTheFileAndReadFileInfoCopiesIt) {
  TMp4SourceReader reader;
  ASSERT_TRUE(reader.OpenSource(test::Fixture("mp4_h264_ac3.mp4")));
  ASSERT_NE(reader.Source(), nullptr);
  const SMP4FileInfo& current = reader.CurrentInfo();
  EXPECT_GT(current.TimeScale, 0u);
  EXPECT_NEAR(static_cast<double>(current.Duration), 2e6, 1e5);  // two seconds, in microseconds
  ASSERT_EQ(current.TrackCount(), 2u);
  ASSERT_NE(current.Tracks[1], nullptr);
  EXPECT_EQ(current.Tracks[1]->Index, 1u);
  // Index is the track's position, and TrackId is the ID that the open source maps that position
  // to.
  EXPECT_EQ(current.Tracks[1]->TrackId, reader.Source()->FindTrackId(1));
  EXPECT_TRUE(current.Tracks[1]->IsAc3);
  EXPECT_EQ(current.Tracks[1]->SampleRate, 48000u);

  SMP4FileInfo copy;
  reader.ReadFileInfo(&copy);
  ASSERT_EQ(copy.TrackCount(), 2u);
  EXPECT_EQ(copy.Tracks[0]->MediaDataName, "avc1");
  EXPECT_EQ(copy.Tracks[0]->SampleCount, 50u);  // 2 s at 25 frames

  // Once the source is closed, ReadFileInfo leaves the target with no tracks.
  reader.CloseSource();
  EXPECT_EQ(reader.Source(), nullptr);
  SMP4FileInfo untouched;
  reader.ReadFileInfo(&untouched);
  EXPECT_EQ(untouched.TrackCount(), 0u);
}

}  // namespace
}  // namespace korvel
