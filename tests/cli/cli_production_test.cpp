// korvel-cli's production commands as a user meets them before the engines land: every run
// that cannot be carried out says why, exits 1 (2 for usage), and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_read.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;
using test::RunCli;

// The Matroska fixture is detected but no analyzer describes it, so join stops at describing its
// clips; exit 1 marks a run that failed, not a usage error, and the output path must still not
// exist afterwards.
TEST(CliProductionTest, JoinOfAFamilyWithoutAnalyzerFailsCleanly) {
  test::TempDir dir;
  const auto out = dir / "joined.mkv";
  // A clip is a quoted file name followed by @start-end in milliseconds, with the @ outside the
  // quotes; the second clip names the same file with no range at all.
  const auto run = RunCli("join -q -o " + Quoted(out) + " " + Quoted(Fixture("mkv_mpeg4_mp3.mkv")) + "@0-1000 " +
                          Quoted(Fixture("mkv_mpeg4_mp3.mkv")));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("cannot describe"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// The MP4 engine writes MP4; FFmpeg writes transport stream clips in whatever container the
// output's name asks for.
TEST(CliProductionTest, JoinWritesTheContainerTheOutputIsNamedFor) {
  // One output name per case, paired with the format name ffprobe is expected to report for the
  // written file.
  struct JoinCase {
    const char* clips;
    const char* output;
    const char* formatName;  // as ffprobe names the written file's format
  };
  // MP4 clips joined into .mp4, and transport stream clips joined into .mkv, so the second case
  // only passes if the output name, not the source, picks the container.
  for (const JoinCase& c : {JoinCase{"mp4_h264_aac.mp4", "joined.mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
                            JoinCase{"ts_h264_aac.ts", "joined.mkv", "matroska,webm"}}) {
    test::TempDir dir;
    const auto out = dir / c.output;
    // Two back-to-back clips of the same source, 0 to 1 s and 1 to 2 s.
    const auto run = RunCli("join -q -o " + Quoted(out) + " " + Quoted(Fixture(c.clips)) + "@0-1000 " +
                            Quoted(Fixture(c.clips)) + "@1000-2000");
    EXPECT_EQ(run.exitCode, 0) << c.clips << "\n" << run.out;
    // With nw=1:nk=1 ffprobe prints the bare value and a newline, with no section wrapper and no
    // key, so the comparison below can be exact.
    const auto probe =
        test::RunCommand("ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 " + Quoted(out));
    EXPECT_EQ(probe.out, std::string(c.formatName) + "\n") << c.clips;
  }
}

// Each of the three runs is refused as a usage error (exit 2), and none of them may leave
// joined.avi behind.
TEST(CliProductionTest, JoinRefusesBadClipsAndUnreadableFiles) {
  test::TempDir dir;
  const auto out = dir / "joined.avi";
  // An end before its start is rejected as "not a clip" before any file is read.
  const auto backwards = RunCli("join -o " + Quoted(out) + " " + Quoted(Fixture("avi_h264.avi")) + "@2000-1000");
  EXPECT_EQ(backwards.exitCode, 2);
  EXPECT_NE(backwards.out.find("not a clip"), std::string::npos) << backwards.out;

  // A source that does not exist is also a usage error, unlike a source that exists but cannot be
  // described, which gives 1.
  const auto missing = RunCli("join -o " + Quoted(out) + " " + Quoted(dir / "gone.avi"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;

  // Without -o there is nowhere to write, so the run is refused as usage.
  EXPECT_EQ(RunCli("join " + Quoted(Fixture("avi_h264.avi"))).exitCode, 2);  // no -o
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliProductionTest, JoinAndProduceRefuseANameOfAnotherContainerBeforeWritingAnything) {
  test::TempDir dir;
  const auto out = dir / "joined.mkv";
  // join and produce must word this refusal identically; the check is on the whole sentence,
  // extension advice included.
  const std::string refusal = "the clips are MP4; the output would be MP4 bytes named .mkv: use .mp4";
  // A single MP4 clip without a range is enough to trigger the refusal; the .mkv name alone is the
  // reason.
  const auto join = RunCli("join -q -o " + Quoted(out) + " " + Quoted(Fixture("mp4_h264_aac.mp4")));
  EXPECT_EQ(join.exitCode, 2);
  EXPECT_NE(join.out.find(refusal), std::string::npos) << join.out;

  const auto project = dir / "trip.korvelproj";
  // The project is INI-like with CRLF line endings: a [Clip] section with ClipCount, then one
  // [ClipN] section per clip; times are milliseconds, so TotalTime=2000 matches the fixture's 2 s
  // length and the clip is its first second.
  std::ofstream(project) << "[Clip]\r\nClipCount=1\r\n[Clip0]\r\nFileName=" << Fixture("mp4_h264_aac.mp4").string()
                         << "\r\nTotalTime=2000\r\nStartTime=0\r\nEndTime=1000\r\n";
  // produce takes the project path first and the output after -o.
  const auto produce = RunCli("produce -q " + Quoted(project) + " -o " + Quoted(out));
  EXPECT_EQ(produce.exitCode, 2);
  EXPECT_NE(produce.out.find(refusal), std::string::npos) << produce.out;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliProductionTest, ProduceReadsTheProjectAndNamesWhatStopsIt) {
  test::TempDir dir;
  const auto project = dir / "trip.korvelproj";
  std::ofstream(project) << "[Clip]\r\nClipCount=1\r\n[Clip0]\r\nFileName=" << Fixture("mp4_h264_aac.mp4").string()
                         << "\r\nTotalTime=2000\r\nStartTime=0\r\nEndTime=1000\r\n";
  // The same one-clip project with an .mp4 output is accepted and written.
  const auto run = RunCli("produce -q " + Quoted(project) + " -o " + Quoted(dir / "out.mp4"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.mp4"));

  const auto empty = dir / "empty.korvelproj";
  // A project whose ClipCount is 0 parses but has nothing to produce, so it fails with 1 rather
  // than 2.
  std::ofstream(empty) << "[Clip]\r\nClipCount=0\r\n";
  const auto emptyRun = RunCli("produce -q " + Quoted(empty));
  EXPECT_EQ(emptyRun.exitCode, 1);
  EXPECT_NE(emptyRun.out.find("holds no clip"), std::string::npos) << emptyRun.out;

  // A project file that does not exist is a usage error, even without -o.
  EXPECT_EQ(RunCli("produce " + Quoted(dir / "none.korvelproj")).exitCode, 2);
}

// A project written by a player that measured the source differently still cuts where a join
// of the same clips cuts: both take the source's length from the analysis.
TEST(CliProductionTest, ProduceAndJoinOfTheSameClipsWriteTheSameFile) {
  test::TempDir dir;
  const auto source = Fixture("ps_mpeg2_mp2.mpg");
  const auto project = dir / "clips.korvelproj";
  // TotalTime=3500 is the project's own measure of the source; the cuts must still land where join
  // puts them. The clips are out of source order: 1.0 to 1.8 s first, then 0 to 0.6 s.
  std::ofstream(project) << "[Clip]\r\nClipCount=2\r\n[Clip0]\r\nFileName=" << source.string()
                         << "\r\nTotalTime=3500\r\nStartTime=1000\r\nEndTime=1800\r\n[Clip1]\r\nFileName="
                         << source.string() << "\r\nTotalTime=3500\r\nStartTime=0\r\nEndTime=600\r\n";
  const auto produced = RunCli("produce -q " + Quoted(project) + " -o " + Quoted(dir / "produced.mpg"));
  ASSERT_EQ(produced.exitCode, 0) << produced.out;
  // The same two ranges in the same order, given on the command line instead of in a project.
  const auto joined = RunCli("join -q -o " + Quoted(dir / "joined.mpg") + " " + Quoted(source) + "@1000-1800 " +
                             Quoted(source) + "@0-600");
  ASSERT_EQ(joined.exitCode, 0) << joined.out;
  // Both outputs are read whole, up to 1 << 24 bytes (16 MiB); a read that fails leaves the
  // optional empty and the next assertion stops the test.
  const auto a = ReadWholeFile(dir / "produced.mpg", 1 << 24);
  const auto b = ReadWholeFile(dir / "joined.mpg", 1 << 24);
  ASSERT_TRUE(a && b);
  // The outputs must match byte for byte; on failure only the two sizes are printed, not the
  // contents.
  EXPECT_TRUE(*a == *b) << a->size() << " and " << b->size() << " bytes";
}

// Every clip is checked against the first before anything is written, by produce as by join.
TEST(CliProductionTest, ProduceRefusesClipsThatCannotJoinAndNamesTheDifference) {
  test::TempDir dir;
  const auto project = dir / "mixed.korvelproj";
  // Two AVI sources whose video differs, so the second clip cannot be joined to the first.
  std::ofstream(project) << "[Clip]\r\nClipCount=2\r\n[Clip0]\r\nFileName=" << Fixture("avi_xvid_mp3.avi").string()
                         << "\r\nTotalTime=2000\r\nStartTime=0\r\nEndTime=1000\r\n[Clip1]\r\nFileName="
                         << Fixture("avi_h264.avi").string() << "\r\nTotalTime=2000\r\nStartTime=0\r\nEndTime=1000\r\n";
  const auto run = RunCli("produce -q " + Quoted(project) + " -o " + Quoted(dir / "out.avi"));
  EXPECT_EQ(run.exitCode, 1);
  // Incompatible clips are a failed run (exit 1) naming the difference, and the check happens
  // before out.avi is created.
  EXPECT_NE(run.out.find("cannot join"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.avi"));
}

TEST(CliProductionTest, ReconstructNeedsADescribableFile) {
  test::TempDir dir;
  // reconstruct needs an analyzer's description of its input; the Matroska fixture has none, so it
  // fails with 1 and writes no r.mpg.
  const auto run = RunCli("reconstruct -q " + Quoted(Fixture("mkv_mpeg4_mp3.mkv")) + " -o " + Quoted(dir / "r.mpg"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("cannot describe"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "r.mpg"));
  // A source that does not exist is a usage error instead.
  EXPECT_EQ(RunCli("reconstruct " + Quoted(dir / "gone.vob")).exitCode, 2);
}

TEST(CliProductionTest, AMissingLanguageFileIsAUsageError) {
  // A --lang file that cannot be found makes the whole command a usage error, even though the
  // source itself would be readable.
  const auto run = RunCli("reconstruct --lang /nonexistent/g0409_eng.ini " + Quoted(Fixture("avi_h264.avi")));
  EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace korvel
