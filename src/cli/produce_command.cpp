#include "cli/clip_list_arguments.h"
#include "cli/commands.h"
#include "cli/production_run.h"
#include "mediainfo/container_kind.h"
#include "mediainfo/output_name_check.h"
#include "produce/destination_proposal.h"
#include "produce/join_plan.h"
#include "project/clip_list.h"
#include "project/project_file.h"

namespace korvel::cli {

int RunProduce(const std::filesystem::path& project, const std::optional<std::filesystem::path>& output,
               const ProductionStreams& io) {
  TClipList list;
  list.Analyzer = nullptr;  // the plan below describes every file
  if (const int code = AddProjectFileClips(project, list, io.err); code != kExitOk) return code;

  // The engine follows the first clip whose file exists; missing files are reported by the run.
  const TJoinPlan plan = PlanJoin(list);
  if (!plan.Joinable()) {
    io.err << "korvel-cli: " << plan.Problem << "\n";
    return kExitFailed;
  }
  // A proposed name takes the clips' own extension; only a name given can mislead.
  if (output)
    if (const std::string problem = OutputNameProblem(plan.Reference, *output); !problem.empty()) {
      io.err << "korvel-cli: " << problem << "\n";
      return kExitUnreadable;
    }

  TPumpedMainThread mainThread;
  TWorkLossless job(mainThread);
  job.ClipList = &list;
  job.Follow(plan);
  job.DestName = output ? *output
                        : ProposeProduceDestination(list.Get(plan.ReferenceIndex)->FileName(),
                                                    KindExtension(plan.Reference.Kind, plan.Reference.SubKind),
                                                    DestinationRules::ForThisSystem(DefaultProjectFolder()));
  if (job.DestName.empty()) {
    io.err << "korvel-cli: every proposed name for the output is taken; name it with -o\n";
    return kExitFailed;
  }
  io.err << "korvel-cli: producing " << job.DestName.string() << "\n";
  job.VerifyAfterRun = io.verify;
  return RunJobToEnd(job, mainThread, {io.out, io.err, io.showProgress});
}

}  // namespace korvel::cli
