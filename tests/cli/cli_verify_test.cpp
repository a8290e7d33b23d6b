// korvel-cli verify, and the check join runs at its end: what a script relies on, the lines,
// the JSON and the exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;
using test::RunCli;

// The path is quoted but the range stays outside the quotes, e.g. "<path>"@0-1000.
std::string Clip(const char* fixture, const char* range) { return Quoted(Fixture(fixture)) + "@" + range; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct FamilyCase {
  const char* name;
  const char* fixture;
  const char* output;
};

// gtest calls this to print a parameter; with it a failing case shows its family name instead of
// the struct's raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

// One instance per family, each named after FamilyCase::name.
class CleanJoin : public testing::TestWithParam<FamilyCase> {};

TEST_P(CleanJoin, IsVerifiedAtTheEndOfTheJoin) {
  const FamilyCase& c = GetParam();
  test::TempDir dir;
  const auto out = dir / c.output;
  // The ranges 300-1500 and 700-2000 overlap in the source, so the second clip repeats source time
  // the first one already covered.
  const auto run = RunCli("join -q -o " + Quoted(out) + " " + Clip(c.fixture, "300-1500") + " " +
                          Clip(c.fixture, "700-2000"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // The check's lines follow the run's status lines.
  const size_t completed = run.out.find("Completed\n");
  const size_t join = run.out.find("Join 1 at ");
  ASSERT_NE(completed, std::string::npos) << run.out;
  ASSERT_NE(join, std::string::npos) << run.out;
  EXPECT_LT(completed, join);
  EXPECT_TRUE(Has(run.out, "decoded cleanly")) << run.out;
  // The check ends with an indented Verified line when every join passes.
  EXPECT_TRUE(Has(run.out, "    Verified\n")) << run.out;
}

// The lambda names each instance after its family, e.g.
// Families/CleanJoin.IsVerifiedAtTheEndOfTheJoin/avi.
INSTANTIATE_TEST_SUITE_P(Families, CleanJoin,
                         testing::Values(FamilyCase{"avi", "avi_xvid_mp3.avi", "out.avi"},
                                         FamilyCase{"asf", "asf_wmv2.wmv", "out.wmv"},
                                         FamilyCase{"mp4", "mp4_h264_aac.mp4", "out.mp4"},
                                         FamilyCase{"quicktime", "mov_h264_aac.mov", "out.mov"},
                                         FamilyCase{"program_stream", "ps_mpeg2_mp2.mpg", "out.mpg"},
                                         FamilyCase{"transport_stream", "ts_h264_aac.ts", "out.ts"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --no-verify drops the check altogether: neither a join line nor a verdict is printed.
TEST(CliVerifyTest, JoinWithoutVerifyLeavesTheCheckOut) {
  test::TempDir dir;
  const auto out = dir / "out.mp4";
  const auto run = RunCli("join -q --no-verify -o " + Quoted(out) + " " + Clip("mp4_h264_aac.mp4", "0-1000") + " " +
                          Clip("mp4_h264_aac.mp4", "1000-2000"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_FALSE(Has(run.out, "Join 1 at")) << run.out;
  EXPECT_FALSE(Has(run.out, "Verified")) << run.out;
}

TEST(CliVerifyTest, AVerifiedOutputExitsZero) {
  // verify takes the output first and then the clips it was made from; the join lies at 0.960 s,
  // the length of the first clip, 960 - 0 ms.
  const auto run = RunCli("verify " + Quoted(Fixture("verify_join_clean.mp4")) + " " +
                          Clip("mp4_h264_aac.mp4", "0-960") + " " + Clip("mp4_h264_aac.mp4", "960-2000"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // The whole output is compared: one line per join, then the verdict.
  EXPECT_EQ(run.out, "Join 1 at 0:00:00.960: decoded cleanly, A/V offset (no sound)\nVerified\n");
}

TEST(CliVerifyTest, ANaiveCutIsNamedByJoinAndTimeAndExitsOne) {
  // The second clip's real start, found from the source's key frames as an engine finds it,
  // is 0.48 s: the output holds it from 0.6 s only, and starts it on a picture that is no key.
  const auto run = RunCli("verify " + Quoted(Fixture("verify_join_naive.mp4")) + " " +
                          Clip("mp4_h264_aac.mp4", "0-800") + " " + Clip("mp4_h264_aac.mp4", "600-2000"));
  // A failed check exits 1, with the join line, a finding line naming clip and join, the expected
  // time and a "Not verified" verdict.
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_TRUE(Has(run.out, "Join 1 at 0:00:00.800: no key picture where the clip begins")) << run.out;
  EXPECT_TRUE(Has(run.out, "0:00:00.800 clip 2, join 1: clip 2 does not begin on a key picture")) << run.out;
  EXPECT_TRUE(Has(run.out, "instead of 0:00:01.520")) << run.out;
  EXPECT_TRUE(Has(run.out, "Not verified: ")) << run.out;
}

TEST(CliVerifyTest, JsonSaysTheSame) {
  // A Matroska output whose timestamps repeat after the join.
  const auto run = RunCli("verify --json " + Quoted(Fixture("verify_join_repeated_time.mkv")) + " " +
                              Clip("mp4_h264_aac.mp4", "0-960") + " " + Clip("mp4_h264_aac.mp4", "960-2000"),
                          false);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const auto json = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << run.out;
  // The JSON holds the verdict as a bool, one entry per join with its time in milliseconds, and
  // the findings in order.
  EXPECT_FALSE(json["Verified"].get<bool>());
  ASSERT_EQ(json["Joins"].size(), 1u);
  EXPECT_EQ(json["Joins"][0]["TimeMs"].get<double>(), 960.0);
  ASSERT_FALSE(json["Findings"].empty());
  const auto& first = json["Findings"][0];
  // The first finding lies at 1000 ms, inside clip 2 behind join 1, and says that time does not
  // rise.
  EXPECT_EQ(first["TimeMs"].get<double>(), 1000.0);
  EXPECT_EQ(first["Clip"].get<int>(), 2);
  EXPECT_EQ(first["Join"].get<int>(), 1);
  EXPECT_TRUE(Has(first["Message"].get<std::string>(), "does not rise")) << run.out;
}

TEST(CliVerifyTest, FullFindsDamageTheQuickCheckPassesOver) {
  // An output whose data was zeroed; the structure alone still looks right.
  const std::string args = Quoted(Fixture("verify_join_zeroed.mp4")) + " " + Clip("mp4_h264_aac.mp4", "0-960") + " " +
                           Clip("mp4_h264_aac.mp4", "960-2000");
  // The quick check passes it and exits 0; only --full decodes the video and finds stream 0
  // failing at 1.280 s.
  EXPECT_EQ(RunCli("verify " + args).exitCode, 0);
  const auto full = RunCli("verify --full " + args);
  EXPECT_EQ(full.exitCode, 1) << full.out;
  EXPECT_TRUE(Has(full.out, "0:00:01.280 clip 2, join 1: stream 0 (video) does not decode")) << full.out;
}

TEST(CliVerifyTest, UsageErrorsAndUnreadableFilesExitTwo) {
  test::TempDir dir;
  const auto clean = Quoted(Fixture("verify_join_clean.mp4"));
  // Each of these exits 2: an output that does not exist, an output no family recognises, a
  // backwards range, a source that does not exist, and no arguments at all.
  EXPECT_EQ(RunCli("verify " + Quoted(dir / "missing.mp4")).exitCode, 2);
  EXPECT_EQ(RunCli("verify " + Quoted(Fixture("tiny_15_bytes.bin"))).exitCode, 2);
  EXPECT_EQ(RunCli("verify " + clean + " " + Clip("mp4_h264_aac.mp4", "900-100")).exitCode, 2);
  EXPECT_EQ(RunCli("verify " + clean + " " + Quoted(dir / "gone.mp4")).exitCode, 2);
  EXPECT_EQ(RunCli("verify").exitCode, 2);
}

}  // namespace
}  // namespace korvel
