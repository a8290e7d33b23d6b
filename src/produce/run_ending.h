#pragma once
// How a run that checks its output ends for the person who started it: a failure, a completed
// run whose output was verified, or a completed run whose output was written but not shown
// to be sound (faults found, the check stopped, or the check could not run).
#include <optional>
#include <string>
#include <vector>

#include "base/hresult.h"
#include "verify/verify_report.h"

namespace korvel {

enum class TRunEnding { Failed, Completed, CompletedWithProblems };

TRunEnding EndingOf(HRESULT result, const std::optional<TVerifyReport>& verification);

// The words of the ending's headline in the current language.
std::string EndingText(TRunEnding ending);

// What the person is shown of a check that did not verify: each finding's line, or the
// verdict when there is no finding to show.
std::vector<std::string> ProblemLines(const std::optional<TVerifyReport>& verification);

}  // namespace korvel
