/*
 * Turns a clip list into the verifier's clips, converting each clip's millisecond start and end to
 * microseconds. When its source's key frames can be listed, the start is replaced by the real
 * start RealStart picks from them. Key frames are listed at most once per source path, so several
 * clips cut from one file share a listing.
 */
#include "cli/verify_clips.h"

#include <map>
#include <optional>

#include "produce/key_frame_listing.h"

namespace korvel::cli {

std::vector<TVerifyClip> ClipsAsCut(const TClipList& list, const TJoinPlan& plan) {
  constexpr int64_t kUsPerMs = 1000;
  std::map<std::filesystem::path, std::optional<TKeyFrameList>> listings;
  std::vector<TVerifyClip> clips;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TClipItem& item = *list.Get(i);
    // try_emplace adds an empty entry only for a path not seen before; a listing that came back
    // empty is cached too and not retried.
    auto [at, inserted] = listings.try_emplace(item.FileName());
    if (inserted) at->second = ListKeyFrames(item.FileName(), plan.Reference.Kind, plan.Reference.SubKind);
    // Both times go from ms to µs, e.g. 2500 ms becomes 2500000 µs; EndTime is widened to int64
    // before the multiply.
    TVerifyClip clip{item.FileName(), item.StartTime() * kUsPerMs, int64_t{item.EndTime()} * kUsPerMs};
    // Without key frames to go by (no video) the clip starts where it says.
    if (at->second)
      if (const auto start = RealStart(*at->second, item.StartTime())) clip.ActualStartUs = start->TimeUs;
    clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace korvel::cli
