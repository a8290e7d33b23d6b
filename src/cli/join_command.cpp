/*
 * Runs the join command. The clip arguments fill a list, then a join plan must accept every clip
 * and the output name must pass its check. Only after that is a lossless job set up from the plan
 * and run to its end.
 */
#include "cli/clip_list_arguments.h"
#include "cli/commands.h"
#include "cli/production_run.h"
#include "mediainfo/output_name_check.h"
#include "produce/join_plan.h"
#include "project/clip_list.h"

namespace korvel::cli {

int RunJoin(const std::filesystem::path& output, const std::vector<std::string>& clipTexts,
            const ProductionStreams& io) {
  TClipList list;
  list.Analyzer = nullptr;  // the plan below describes every file
  if (const int code = AddClipArguments(clipTexts, list, io.err); code != kExitOk) return code;

  // Every clip must join the first one's streams; refuse before anything is written.
  const TJoinPlan plan = PlanJoin(list);
  if (!plan.Joinable()) {
    io.err << "korvel-cli: " << plan.Problem << "\n";
    return kExitFailed;
  }
  // A bad output name is a usage error (exit 2), while clips that cannot be joined give exit 1.
  if (const std::string problem = OutputNameProblem(plan.Reference, output); !problem.empty()) {
    io.err << "korvel-cli: " << problem << "\n";
    return kExitUnreadable;
  }

  TPumpedMainThread mainThread;
  TWorkLossless job(mainThread);
  job.ClipList = &list;
  job.Follow(plan);
  job.DestName = output;
  job.VerifyAfterRun = io.verify;
  return RunJobToEnd(job, mainThread, {io.out, io.err, io.showProgress});
}

}  // namespace korvel::cli
