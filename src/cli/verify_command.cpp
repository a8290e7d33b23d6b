/*
 * Runs the verify command: it checks that the output file is readable, then builds a clip list
 * from either a project or the named clips. When there are clips, it plans the join and derives
 * each clip's real cut points before verifying the output against them. The report is written as
 * indented JSON or as text lines, and the exit code tells an unreadable output apart from one that
 * was read but not verified.
 */
#include <vector>

#include "cli/clip_list_arguments.h"
#include "cli/commands.h"
#include "cli/media_report.h"
#include "cli/verify_clips.h"
#include "cli/verify_report_json.h"
#include "produce/join_plan.h"
#include "verify/output_verifier.h"
#include "verify/verify_text.h"

namespace korvel::cli {

int RunVerify(const VerifyRequest& request, std::ostream& out, std::ostream& err) {
  if (const std::string error = ReadError(request.output); !error.empty()) {
    err << "korvel-cli: cannot read " << request.output.string() << ": " << error << "\n";
    return kExitUnreadable;
  }
  // A project and explicit clips exclude each other; naming neither is allowed and leaves the list
  // empty.
  if (request.project && !request.clips.empty()) {
    err << "korvel-cli: name the clips or a project, not both\n";
    return kExitUnreadable;
  }
  TClipList list;
  list.Analyzer = nullptr;  // the plan below describes every file
  const int added = request.project ? AddProjectFileClips(*request.project, list, err)
                                    : AddClipArguments(request.clips, list, err);
  if (added != kExitOk) return added;
  std::vector<TVerifyClip> clips;
  // With no clips, no join plan is needed and the output is verified alone against an empty clip
  // vector.
  if (list.Count() > 0) {
    const TJoinPlan plan = PlanJoin(list);
    if (!plan.Joinable()) {
      err << "korvel-cli: " << plan.Problem << "\n";
      return kExitUnreadable;
    }
    clips = ClipsAsCut(list, plan);
  }

  TVerifyOptions options;
  options.Full = request.full;
  const TVerifyReport report = VerifyOutput(request.output, clips, options);
  if (request.json)
    out << VerifyReportToJson(report).dump(2) << "\n";
  else
    for (const std::string& line : ReportLines(report)) out << line << "\n";
  // Readability is checked before the verdict, so an unreadable output returns kExitUnreadable
  // rather than kExitFailed.
  if (!report.Readable) return kExitUnreadable;
  return report.Verified() ? kExitOk : kExitFailed;
}

}  // namespace korvel::cli
