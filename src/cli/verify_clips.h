#pragma once
// The clips of a finished output as the verifier needs them when only the clip list is known:
// each clip's real start found the way the engine finds it, from its source's key frames.
#include <vector>

#include "produce/join_plan.h"
#include "project/clip_list.h"
#include "verify/verify_report.h"

namespace korvel::cli {

std::vector<TVerifyClip> ClipsAsCut(const TClipList& list, const TJoinPlan& plan);

}  // namespace korvel::cli
