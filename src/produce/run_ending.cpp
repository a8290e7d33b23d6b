/*
 * Turns a run's result and its optional output check into one of three endings, the headline words
 * for it, and the lines that explain a check that did not verify.
 */
#include "produce/run_ending.h"

#include "lang/lang.h"
#include "verify/verify_text.h"

namespace korvel {

TRunEnding EndingOf(HRESULT result, const std::optional<TVerifyReport>& verification) {
  if (Failed(result)) return TRunEnding::Failed;
  // A successful run without a check, or with one that did not verify, counts as completed with
  // problems.
  return verification && verification->Verified() ? TRunEnding::Completed : TRunEnding::CompletedWithProblems;
}

std::string EndingText(TRunEnding ending) {
  switch (ending) {
    case TRunEnding::Failed:
      return LangStr("Base", "Failure");
    case TRunEnding::Completed:
      return LangStr("Base", "Completed");
    case TRunEnding::CompletedWithProblems:
      return LangStr("Base", "CompletedWithProblems");
  }
  return {};
}

std::vector<std::string> ProblemLines(const std::optional<TVerifyReport>& verification) {
  if (!verification) return {"Not verified: the check could not run"};
  std::vector<std::string> lines;
  for (const TVerifyFinding& finding : verification->Findings) lines.push_back(FindingLine(finding));
  if (lines.empty() && !verification->Verified()) lines.push_back(VerdictLine(*verification));
  return lines;
}

}  // namespace korvel
