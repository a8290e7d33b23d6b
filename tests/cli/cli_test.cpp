// korvel-cli run as a user runs it: arguments in, text and an exit code out.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "support/cli_run.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;
using test::RunCli;

// The Matroska fixture is recognised (detection 6) but no analyzer describes it; info then exits
// 1, while files that cannot be read at all exit 2.
TEST(CliTest, InfoShowsTheDetectionAndSaysWhenNoAnalyzerDescribesTheFile) {
  const test::CliRun run = RunCli("info --details " + Quoted(Fixture("mkv_mpeg4_mp3.mkv")));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Detection: 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no analyzer accepts this file"), std::string::npos) << run.out;
}

TEST(CliTest, InfoJsonListsEveryFileInOrder) {
  // One readable and one nonexistent file: the exit code reflects the worst file, yet the JSON
  // array still holds one entry per argument, in argument order.
  const test::CliRun run = RunCli("info --json " + Quoted(Fixture("mov_h264_aac.mov")) + " " + Quoted(Fixture("missing.avi")),
                         false);
  EXPECT_EQ(run.exitCode, 2);  // one file could not be read
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json.size(), 2u);
  // The readable file's entry carries the detection and the description's kind numbers as plain
  // integers.
  EXPECT_EQ(json[0]["Detection"], 7);
  EXPECT_EQ(json[0]["DetectionSubType"], 74);
  EXPECT_EQ(json[0]["Analysed"], true);
  EXPECT_EQ(json[0]["Kind"], 5);
  EXPECT_EQ(json[0]["SubKind"], 5);
  // An unreadable file's entry holds an Error text instead of a description; it is expected to
  // contain the system's "No such file" wording.
  EXPECT_NE(json[1]["Error"].get<std::string>().find("No such file"), std::string::npos);
}

TEST(CliTest, InfoJsonOfTextThatIsNoUtf8StaysJson) {
  // A handler type is four bytes of the file, shown as text; file names on Linux are bytes too.
  test::TempDir dir;
  // The fixture is read whole, up to 1 MiB, and changed in memory only.
  std::vector<uint8_t> bytes = *ReadWholeFile(Fixture("mp4_aac_only.mp4"), 1 << 20);
  const std::string handler = "hdlr";
  // std::search stops at the first "hdlr"; the handler type lies at a fixed distance behind it.
  const auto hdlr = std::search(bytes.begin(), bytes.end(), handler.begin(), handler.end());
  ASSERT_NE(hdlr, bytes.end());
  hdlr[13] = 0xA5;  // the handler type's second byte, behind the version, flags and predefined field
  // The 0xFF byte makes the file name invalid UTF-8 on its own, independently of the changed
  // handler byte.
  const auto file = dir / "odd\xFF.mp4";
  test::WriteFileBytes(file, bytes);

  const test::CliRun run = RunCli("info --json " + Quoted(file), false);
  EXPECT_EQ(run.exitCode, 0);
  // With exceptions off, a parse failure gives a discarded value instead of throwing, so a bad
  // output shows up as a failed assertion together with the text.
  const auto json = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << run.out;
  ASSERT_EQ(json.size(), 1u);
  // The invalid name byte must come out as U+FFFD, the replacement character, which keeps the
  // output valid JSON.
  EXPECT_NE(json[0]["FileName"].get<std::string>().find("\uFFFD"), std::string::npos);
}

TEST(CliTest, UnreadableAndGarbageFilesGetAClearMessage) {
  test::TempDir dir;
  // A nonexistent path cannot be read: usage error, exit 2.
  const test::CliRun missing = RunCli("info " + Quoted(dir / "nothing.mp4"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;

  // A directory is refused as "not a regular file", also with 2.
  const test::CliRun folder = RunCli("info " + Quoted(dir.path()));
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.out.find("not a regular file"), std::string::npos) << folder.out;

  // A 15-byte file can be read but matches no family: detection -1 and exit 1.
  const test::CliRun tiny = RunCli("info --details " + Quoted(Fixture("tiny_15_bytes.bin")));
  EXPECT_EQ(tiny.exitCode, 1);
  EXPECT_NE(tiny.out.find("Detection: -1"), std::string::npos) << tiny.out;
}

TEST(CliTest, CheckNeedsTwoDescribableFiles) {
  // check needs both of its files; one that cannot be read makes it a usage error.
  const test::CliRun run = RunCli("check " + Quoted(Fixture("avi_xvid_mp3.avi")) + " " + Quoted(Fixture("missing.avi")));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("cannot"), std::string::npos) << run.out;
}

TEST(CliTest, CheckOfIncompatibleFilesPrintsTheDifferenceTable) {
  // KORVEL_LANGUAGE_SOURCE_DIR is supplied by the build; the English language file gives the table
  // its labels, such as "Time Scale".
  const std::string english = Quoted(std::string(KORVEL_LANGUAGE_SOURCE_DIR) + "/g0409_eng.ini");
  const test::CliRun run = RunCli("check --lang " + english + " " + Quoted(Fixture("mp4_h264_aac.mp4")) + " " +
                                  Quoted(Fixture("mp4_h264_ac3.mp4")));
  EXPECT_EQ(run.exitCode, 1);
  // The whole output is compared: a first line naming the stream that differs, then a table with
  // one column per file. Here stream 1 differs in time scale (44100 against 48000) and codec (mp4a
  // against ac-3).
  EXPECT_EQ(run.out,
            "not compatible: stream 1 of the first file does not match stream 1 of the second\n"
            "                   First file       | Second file\n"
            "  File name      : mp4_h264_aac.mp4 | mp4_h264_ac3.mp4\n"
            "  Media Format   : MP4              | MP4\n"
            "  Stream Count   : 2                | 2\n"
            "  Stream Type    : Audio            | Audio\n"
            "  Time Scale     : 44100            | 48000\n"
            "  Audio Codec    : mp4a             | ac-3\n"
            "  Audio Channels : 1                | 1\n");
}

TEST(CliTest, UsageErrorsExitWithTwo) {
  // No command, info without a file, check with only one file and an unknown command are all usage
  // errors; --help succeeds and lists the commands.
  EXPECT_EQ(RunCli("").exitCode, 2);
  EXPECT_EQ(RunCli("info").exitCode, 2);
  EXPECT_EQ(RunCli("check one.avi").exitCode, 2);
  EXPECT_EQ(RunCli("frobnicate").exitCode, 2);
  const test::CliRun help = RunCli("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("info"), std::string::npos);
}


// One fixture and the report lines expected of it on top of the lines every AVI case shares.
struct AviInfoCase {
  const char* file;
  std::vector<std::string> lines;  // each found in the printed report
};

// The fixture recipe makes 160x120 video at 25 frames per second and a 44100 Hz mono sine.
TEST(CliTest, InfoDescribesAviFilesFully) {
  // LC_ALL=C keeps the run's number formatting from depending on the machine's locale.
  const test::ScopedEnv locale("LC_ALL", "C");
  // Every case expects two comparable streams, video first, at 25 frames per second (Rate 25 over
  // Scale 1, that is RateX1000 25000) and 160 by 120.
  const std::vector<std::string> common{"Kind: AVI (1/0), output extension \"avi\"", "IndexOK: 1",
                                        "Streams: 2 (2 comparable)", "Stream 0: video", "Rate             25\n",
                                        "Scale            1\n", "RateX1000        25000\n",
                                        "FrameRate        25.000\n", "Width            160\n",
                                        "Height           120\n", "Stream 1: audio"};
  // The DIV3 file's audio stream reads 44100.0 as its rate, one frame per sample; MP3 is reported
  // with 0 bits per sample, while PCM reports 16.
  for (const AviInfoCase& c :
       {AviInfoCase{"avi_div3_pcm.avi",
                    {"FourCC           DIV3\n", "FourCCClass      mp43\n", "FrameRate        44100.0\n",
                     "AudioFormat      PCM, 44,100 Hz, 16 bits, Mono\n"}},
        AviInfoCase{"avi_xvid_mp3.avi",
                    {"FourCC           XVID\n", "FourCCClass      xvid\n", "AudioFormat      MP3, 44,100 Hz, 0 bits, Mono\n"}}}) {
    const test::CliRun run = RunCli("info --details " + Quoted(Fixture(c.file)));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Pointers to both lists let one loop check the shared lines and the file's own lines alike.
    for (const std::vector<std::string>* lines : {&common, &c.lines})
      for (const std::string& line : *lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
}

TEST(CliTest, InfoOfAnAviWithoutIdx1AsksForReconstruction) {
  // The index-free variant is made from a fixture in memory, up to 16 MiB.
  auto bytes = ReadWholeFile(Fixture("avi_div3_pcm.avi"), 1 << 24);
  ASSERT_TRUE(bytes);
  const std::string idx1 = "idx1";
  // ffmpeg writes the index last; searching from the end cannot stop in sample bytes first.
  const auto at = std::find_end(bytes->begin(), bytes->end(), idx1.begin(), idx1.end());
  ASSERT_NE(at, bytes->end());
  // JUNK is a chunk id that RIFF readers skip, so the file stays well formed but no longer has an
  // idx1 index.
  std::copy_n("JUNK", 4, at);
  test::TempDir dir;
  test::WriteFileBytes(dir / "no_idx1.avi", *bytes);

  const test::CliRun run = RunCli("info --json " + Quoted(dir / "no_idx1.avi"), false);
  const auto json = nlohmann::json::parse(run.out);
  // The file is still described as AVI; only IndexOK drops to 0.
  EXPECT_EQ(json[0]["Kind"], 1) << run.out;
  EXPECT_EQ(json[0]["IndexOK"], 0) << run.out;
}

}  // namespace
}  // namespace korvel
