// korvel-cli info in words, on one file of every family. The expected values are what ffprobe
// and MediaInfo read from the fixtures (their recipes are in scripts/make-fixtures).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;
using test::RunCli;

// The lines as "Label: text", without the padding that aligns the texts.
std::string Unpadded(const std::string& out) {
  return std::regex_replace(out, std::regex("^  ([A-Za-z][A-Za-z0-9 ]*):  *", std::regex::multiline), "$1: ");
}

struct SummaryCase {
  const char* file;
  std::vector<std::string> lines;  // each a whole line of the summary
};

TEST(CliInfoSummaryTest, InfoSaysWhatEachFamilysFileHolds) {
  for (const SummaryCase& c : std::vector<SummaryCase>{
           {"mp4_h264_aac.mp4",
            {"Container: MP4, video with sound", "Duration: 0:00:02.000", "Size: 58721 bytes (57.3 KiB)",
             "Stream 0: video, H.264, 160x120, 25 fps", "Stream 1: audio, AAC, 44100 Hz, mono", "Index: usable"}},
           {"mov_h264_aac.mov",
            {"Container: MOV, video with sound", "Duration: 0:00:02.000", "Stream 0: video, H.264, 160x120, 25 fps",
             "Stream 1: audio, AAC, 44100 Hz, mono"}},
           {"avi_xvid_mp3.avi",
            {"Container: AVI, video with sound", "Stream 0: video, MPEG-4 Part 2 (XVID), 160x120, 25 fps",
             "Stream 1: audio, MP3, 44100 Hz, mono", "Index: usable"}},
           {"asf_wmv2.wmv", {"Container: ASF (WMV), video with sound", "Index: usable"}},
           {"ps_mpeg2_mp2.mpg",
            {"Container: MPEG-PS, video with sound", "Stream 1: video, MPEG-2 video, 160x120, 25 fps",
             "Stream 2: audio, MPEG audio layer II, 48000 Hz, mono"}},
           {"ts_h264_aac.ts",
            {"Container: MPEG2-TS, video with sound", "Stream 0: video, H.264, 160x120, 25 fps",
             "Stream 1: audio, AAC, 48000 Hz, mono"}},
           {"fmp4_sidx.mp4",
            {"Container: MP4, video with sound", "Stream 0: video, H.264, 160x120, 25 fps",
             "Stream 1: audio, AAC, 44100 Hz, mono"}},
           // ffprobe reads a display matrix turning the picture 90 degrees counter-clockwise, and
           // MediaInfo a rotation of 270: the recipe's "rotate=90" tag is taken the other way round.
           {"phone_hevc_rotate90.mp4",
            {"Container: MP4, video with sound", "Stream 0: video, HEVC, 160x96, 25 fps, shown turned 270\u00B0 clockwise",
             "Stream 1: audio, AAC, 48000 Hz, mono"}},
       }) {
    const test::CliRun run = RunCli("info " + Quoted(Fixture(c.file)));
    EXPECT_EQ(run.exitCode, 0) << c.file << "\n" << run.out;
    const std::string text = Unpadded(run.out);
    for (const std::string& line : c.lines)
      EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << c.file << ": " << line << "\n" << text;
  }
}

TEST(CliInfoSummaryTest, DetailsStillShowTheRawFields) {
  const test::CliRun run = RunCli("info --details " + Quoted(Fixture("mp4_h264_aac.mp4")));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("  Detection: 7 (sub-type 71)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("MediaDataName    avc1\n"), std::string::npos) << run.out;
  EXPECT_EQ(RunCli("info --details --json " + Quoted(Fixture("mp4_h264_aac.mp4"))).exitCode, 2);
}

TEST(CliInfoSummaryTest, InterruptedRecordingsSayWhatHappenedAndWhatRepairApplies) {
  // Half of an MP4 whose movie box came last: no repair rebuilds a movie box.
  const test::CliRun mp4 = RunCli("info " + Quoted(Fixture("mp4_h264_aac_no_moov.mp4")));
  EXPECT_EQ(mp4.exitCode, 1) << mp4.out;
  const std::string mp4Text = Unpadded(mp4.out);
  for (const std::string line : {"Container: MP4 family, not readable", "Size: 29360 bytes (28.7 KiB)",
                                 "Index: missing", "Repair: none is offered for MP4 family files"})
    EXPECT_NE(mp4Text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << mp4Text;
  EXPECT_NE(mp4Text.find("Note: The recording was interrupted"), std::string::npos) << mp4Text;

  // An AVI cut off part-way through its movie list, before the index that comes last.
  const test::CliRun avi = RunCli("info " + Quoted(Fixture("avi_xvid_mp3_truncated.avi")));
  const std::string aviText = Unpadded(avi.out);
  for (const std::string line : {"Note: The recording was cut off before its index was written.",
                                 "Index: missing or damaged: repair the file before use",
                                 "Repair: offered: rebuild the index from the frames in the file"})
    EXPECT_NE(aviText.find("\n" + line + "\n"), std::string::npos) << line << "\n" << aviText;
}

TEST(CliInfoSummaryTest, AFileNoFamilyReadsIsSaidSo) {
  const test::CliRun run = RunCli("info " + Quoted(Fixture("mkv_mpeg4_mp3.mkv")));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("  Description: not available (no analyzer accepts this file)\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace korvel
