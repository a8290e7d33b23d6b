/*
 * Decides how a run ends from the engine's HRESULT and the optional verification report, then
 * checks the headline and the problem lines shown for it. Each table case feeds one input pair
 * through EndingOf, EndingText and ProblemLines. A failed result ends as Failed. A successful one
 * completes cleanly only with a report that has no findings and was not stopped. A finding, a
 * stopped check or a missing report all give "Completed with problems".
 */
#include "produce/run_ending.h"

#include <gtest/gtest.h>

#include "produce/english_texts.h"

namespace korvel {
namespace {

TVerifyReport WithFinding() {
  TVerifyReport report;
  // The expected problem line in the table shows how these values are printed: 1280000 µs as
  // 0:00:01.280, then "clip 2, join 1".
  report.Findings.push_back({1280000, 1, 0, "stream 0 (video) does not decode"});
  return report;
}

TVerifyReport StoppedCheck() {
  TVerifyReport report;
  report.Stopped = true;
  return report;
}

struct EndingCase {
  const char* name;
  HRESULT result;
  std::optional<TVerifyReport> verification;
  TRunEnding ending;
  const char* headline;
  std::vector<std::string> problems;
};

// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// Headlines and problem lines are compared as English strings, so the texts come from the
// EnglishTexts base.
class RunEndingTest : public test::EnglishTexts, public testing::WithParamInterface<EndingCase> {};

TEST_P(RunEndingTest, OnlyAVerifiedOutputCompletesTheRun) {
  const EndingCase& c = GetParam();
  // The ending is computed once and reused for the headline, so the headline follows from the
  // ending and not from the inputs directly.
  const TRunEnding ending = EndingOf(c.result, c.verification);
  EXPECT_EQ(ending, c.ending);
  EXPECT_EQ(EndingText(ending), c.headline);
  EXPECT_EQ(ProblemLines(c.verification), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEndingTest,
    testing::Values(
        EndingCase{"failed", E_FAIL, std::nullopt, TRunEnding::Failed, "Failure", {"Not verified: the check could not run"}},
        EndingCase{"verified", S_OK, TVerifyReport{}, TRunEnding::Completed, "Completed", {}},
        EndingCase{"faults", S_OK, WithFinding(), TRunEnding::CompletedWithProblems, "Completed with problems",
                   {"0:00:01.280 clip 2, join 1: stream 0 (video) does not decode"}},
        EndingCase{"stopped check", S_OK, StoppedCheck(), TRunEnding::CompletedWithProblems, "Completed with problems",
                   {"Verification stopped"}},
        EndingCase{"no check", S_OK, std::nullopt, TRunEnding::CompletedWithProblems, "Completed with problems",
                   {"Not verified: the check could not run"}}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in a test name, so "stopped check"
      // becomes "stopped_check".
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
}  // namespace korvel
