// The words a description is summed up in, from hand-made descriptions of the real families.
#include "mediainfo/media_summary.h"

#include <gtest/gtest.h>

#include "mediainfo/container_kind.h"

namespace korvel {
namespace {

// Makes one Label: Text line per entry, each ending in a newline, so a test can compare the whole
// summary as one string.
std::string Joined(const std::vector<TSummaryLine>& lines) {
  std::string text;
  for (const TSummaryLine& line : lines) text += line.Label + ": " + line.Text + "\n";
  return text;
}

QdMediaInfo PhoneMp4() {
  QdMediaInfo info;
  info.Kind = kKindMp4Family;
  info.SubKind = kSubKindMp4;
  // 3723045 ms is 1 h, 2 min and 3.045 s, which the summary shows as 1:02:03.045.
  info.Duration = 3723045;
  info.AllocStreams(2);
  QdMediaStream& video = info.Streams[0];
  video.StreamType = kStreamVideo;
  video.MediaDataName = "hvc1";
  video.Width = 1920;
  video.Height = 1080;
  video.RateX1000 = 29970;
  video.Rotation = 90;
  // The summary line for this stream shows no language, so und is left out, while eng on the sound
  // stream is printed.
  video.Language = "und";
  QdMediaStream& audio = info.Streams[1];
  audio.Index = 1;
  audio.StreamType = kStreamAudio;
  audio.MediaDataName = "mp4a";
  audio.EsdsObjectType = 0x40;
  audio.SampleRate = 48000;
  audio.Channels = 2;
  audio.Language = "eng";
  return info;
}

TEST(MediaSummaryTest, SaysWhatTheFileHoldsInWords) {
  // 3 MiB plus 512 KiB is 3670016 bytes, shown as 3.5 MiB, and a RateX1000 of 29970 gives 29.97
  // fps.
  EXPECT_EQ(Joined(SummarizeMedia(PhoneMp4(), true, 3 * 1024 * 1024 + 512 * 1024)),
            "Container: MP4, video with sound\n"
            "Duration: 1:02:03.045\n"
            "Size: 3670016 bytes (3.5 MiB)\n"
            "Stream 0: video, HEVC, 1920x1080, 29.97 fps, shown turned 90\u00B0 clockwise\n"
            "Stream 1: audio, AAC, 48000 Hz, stereo, language eng\n"
            "Index: usable\n");
}

// An AVI stream keeps its sound's rate and channels in its wave format block.
TEST(MediaSummaryTest, AviSoundIsReadFromItsFormatBlockAndADamagedIndexOffersTheRebuild) {
  QdMediaInfo info;
  info.Kind = kKindAvi;
  info.IndexOK = false;
  info.AllocStreams(1);
  info.Streams[0].StreamType = kStreamAudio;
  // MP3, one channel, 22050 samples per second.
  info.Streams[0].Format = {0x55, 0x00, 0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Joined(SummarizeMedia(info, true, 100)),
            "Container: AVI, sound only\n"
            "Duration: unknown\n"
            "Size: 100 bytes\n"
            "Stream 0: audio, MP3, 22050 Hz, mono\n"
            "Index: missing or damaged: repair the file before use\n"
            "Repair: offered: rebuild the index from the frames in the file\n");
}

TEST(MediaSummaryTest, AFileItsFamilyCouldNotReadShowsItsNotesAndThatNoRepairIsOffered) {
  QdMediaInfo info;
  info.Kind = kKindMp4Family;
  info.Notes = {"The recording was interrupted."};
  // With false as the second argument the container reads as not readable and no duration line
  // appears; 2048 bytes show as 2.0 KiB.
  EXPECT_EQ(Joined(SummarizeMedia(info, false, 2048)),
            "Container: MP4 family, not readable\n"
            "Size: 2048 bytes (2.0 KiB)\n"
            "Note: The recording was interrupted.\n"
            "Index: missing\n"
            "Repair: none is offered for MP4 family files\n");
}

TEST(MediaSummaryTest, TextFromTheFileCannotSteerTheTerminal) {
  QdMediaInfo info = PhoneMp4();
  info.Streams[1].Language = "e\x1B[";
  info.Notes = {"bell\a and C1 \xC2\x9B end"};
  const std::string text = Joined(SummarizeMedia(info, true, 0));
  EXPECT_NE(text.find("language e?["), std::string::npos) << text;
  // ESC and BEL each become ?, and the two-byte C1 character becomes a single ?, while the
  // printable text around them stays.
  EXPECT_NE(text.find("Note: bell? and C1 ? end\n"), std::string::npos) << text;
}

// A timecode track is a stream the MP4 engine does not copy.
TEST(MediaSummaryTest, StreamsLeftOutOfJoinsAndSeveralSoundTracksAreSaidSo) {
  QdMediaInfo info = PhoneMp4();
  info.Streams.push_back(info.Streams[1]);
  info.Streams[2].Index = 2;
  QdMediaStream timecode;
  timecode.Index = 3;
  timecode.StreamType = kStreamOther;
  timecode.TrackTypeName = "tmcd";
  timecode.MediaDataName = "tmcd";
  // Ignored is what makes the summary say this stream is left out of joins.
  timecode.Ignored = true;
  info.Streams.push_back(timecode);
  const auto lines = SummarizeMedia(info, true, 0);
  EXPECT_EQ(lines[0].Text, "MP4, video with 2 sound tracks");
  EXPECT_EQ(lines[5].Text, "audio, AAC, 48000 Hz, stereo, language eng");
  EXPECT_EQ(lines[6].Text, "other, tmcd, left out of joins");
}

TEST(MediaSummaryTest, TimesAndRatesReadAsPeopleWriteThem) {
  EXPECT_EQ(DurationTextMs(0), "0:00:00.000");
  EXPECT_EQ(DurationTextMs(59999), "0:00:59.999");
  // Hours are not limited to one digit: 36000000 ms is 10:00:00.000.
  EXPECT_EQ(DurationTextMs(36000000), "10:00:00.000");
  EXPECT_EQ(FrameRateText(25000), "25");
  // Trailing zeros of the thousandths are dropped: 25000 gives 25, 29970 gives 29.97 and 12500
  // gives 12.5.
  EXPECT_EQ(FrameRateText(23976), "23.976");
  EXPECT_EQ(FrameRateText(29970), "29.97");
  EXPECT_EQ(FrameRateText(12500), "12.5");
}

}  // namespace
}  // namespace korvel
