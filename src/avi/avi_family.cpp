#include "avi/avi_family.h"

#include "avi/avi_differences.h"
#include "avi/avi_key_frames.h"
#include "avi/avi_media_info.h"
#include "avi/avi_same_format.h"
#include "avi/avi_structure_probe.h"
#include "mediainfo/container_kind.h"
#include "produce/work_root.h"

namespace korvel {
namespace {

bool IsRiffAvi(const TLeadingBytes& bytes, int&) { return bytes.head.Matches(0, "RIFF") && bytes.head.Matches(8, "AVI "); }

// A file whose RIFF header is damaged may still carry its header list; it is offered for repair.
bool HasHeaderList(const TLeadingBytes& bytes, int&) { return HasAviHeaderList(bytes.head); }

constexpr TContainerProbe kProbes[] = {
    {TProbeStrength::Signature, IsRiffAvi},
    {TProbeStrength::Fragment, HasHeaderList},
};

constexpr TSubKindName kSubKinds[] = {{0, "AVI", "avi"}};

constexpr TJoinEngine kJoinEngine{TEngine::AviLossless, ListAviKeyFrames};

}  // namespace

TMediaFamily AviFamily() {
  return {.Name = "AVI",
          .Kind = kKindAvi,
          .Extensions = {".AVI"},
          .SubKinds = kSubKinds,
          .Detection = kDetectAvi,
          .Probes = kProbes,
          .Analyze = AnalyzeAviFile,
          .Comparison = AviComparison(),
          .DifferenceRows = AviDifferenceRows,
          .JoinEngine = AlwaysJoinedBy<kJoinEngine>,
          .RepairTool = TWorkToolComm::kToolAviReindex};
}

}  // namespace korvel
