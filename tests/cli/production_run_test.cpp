// The terminal side of a run: status lines out, progress on the terminal, Ctrl+C as Stop.
#include "cli/production_run.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <memory>
#include <sstream>

#include "cli/commands.h"
#include "lang/lang.h"
#include "mediainfo/container_kind.h"
#include "produce/english_texts.h"
#include "produce/fake_engine.h"
#include "project/clip_list.h"
#include "support/temp_dir.h"

namespace korvel::cli {
namespace {

// Every test starts with one clip: a three-byte a.avi declared 5000 ms long and cut to end at 4000
// ms, in a list that has no analyzer.
class ProductionRunTest : public test::EnglishTexts {
protected:
  // engines is built from script, so script must be declared before engines among the members, as
  // it is.
  ProductionRunTest() : engines(script) {
    const std::array<uint8_t, 3> bytes{1, 2, 3};
    test::WriteFileBytes(dir / "a.avi", bytes);
    auto item = std::make_unique<TClipItem>();
    item->SetFileName(dir / "a.avi");
    item->SetTotalTime(5000);
    item->SetEndTime(4000);
    list.Analyzer = nullptr;
    list.Add(std::move(item));
  }

  // Run points the job at the fixture's clip list, an AVI kind and out.avi, then runs it to the
  // end, writing status lines and progress to the two streams.
  int Run(TWorkLossless& job) {
    job.ClipList = &list;
    job.Kind = kKindAvi;
    job.DestName = dir / "out.avi";
    const int code = RunJobToEnd(job, mainThread, {status, progress, true});
    // If the fake engines created anything, the main thread is pumped until the job has ended, so
    // nothing of the run outlives the fixture.
    if (!engines.Created.empty()) test::PumpToEnd(mainThread, job, script);  // nothing of the run outlives the test
    return code;
  }

  test::TempDir dir;
  test::FakeScript script;
  test::FakeEngines engines;
  TClipList list;
  TPumpedMainThread mainThread;
  std::ostringstream status;
  std::ostringstream progress;
};

TEST_F(ProductionRunTest, PrintsTheStatusLinesAndTheProgressOfASuccessfulRun) {
  TWorkLossless job(mainThread, engines.Table);
  EXPECT_EQ(Run(job), kExitOk);
  EXPECT_NE(status.str().find(LangStr("Base", "Completed") + "\n"), std::string::npos) << status.str();
  EXPECT_NE(progress.str().find("100.0 %"), std::string::npos) << progress.str();
  // The last progress character must be a newline.
  EXPECT_EQ(progress.str().back(), '\n');  // the terminal's next line starts clean
}

TEST_F(ProductionRunTest, AnOutputThatIsNotVerifiedFailsTheRunAfterItsCompletedLine) {
  TWorkLossless job(mainThread, engines.Table);
  job.VerifyAfterRun = true;  // the fake engine writes four bytes of no format
  EXPECT_EQ(Run(job), kExitFailed);
  const std::string text = status.str();
  const size_t completed = text.find(LangStr("Base", "Completed") + "\n");
  const size_t verdict = text.find("    Not verified: the output cannot be read\n");
  ASSERT_NE(completed, std::string::npos) << text;
  ASSERT_NE(verdict, std::string::npos) << text;
  // The verdict must follow the Completed line: the run finishes, and only then does the check
  // fail it.
  EXPECT_LT(completed, verdict);
}

TEST_F(ProductionRunTest, AJobWithoutEngineFails) {
  // An empty engine table: the job fails with a Failure status naming the missing engine.
  const TEngineTable none;
  TWorkLossless job(mainThread, none);
  EXPECT_EQ(Run(job), kExitFailed);
  EXPECT_NE(status.str().find(LangStr("Base", "Failure") + " : no engine"), std::string::npos) << status.str();
}

TEST_F(ProductionRunTest, CtrlCStopsTheRunAndFailsIt) {
  // SIGINT is raised from inside the run, just before an engine is created; the run must treat it
  // as a Stop by the user and fail.
  script.BeforeCreate = [] { std::raise(SIGINT); };
  TWorkLossless job(mainThread, engines.Table);
  EXPECT_EQ(Run(job), kExitFailed);
  EXPECT_NE(status.str().find(LangStr("Korvel1", "StopByUser")), std::string::npos) << status.str();
  // std::signal returns the handler it replaces, so getting SIG_DFL back shows the run restored
  // the default handler on its way out.
  EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);  // the handler is gone after the run
}

}  // namespace
}  // namespace korvel::cli
