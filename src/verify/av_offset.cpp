#include "verify/av_offset.h"

#include <algorithm>
#include <cstdlib>

namespace korvel {
namespace {

constexpr int64_t kReachUs = 250000;
// Sound packets whose times do not meet within this are a jump: container times are rounded.
constexpr int64_t kMeetUs = 1000;

constexpr int64_t kAudibleUs = 45000;

}  // namespace

int64_t AllowedSoundJumpUs(const std::vector<TPacketRecord>& packets, int64_t frameUs) {
  int64_t longest = 0;
  for (const TPacketRecord& packet : packets) longest = std::max(longest, packet.DurationUs);
  return std::max(kAudibleUs, frameUs + 2 * longest);
}

std::optional<int64_t> AvOffsetAt(const std::vector<TPacketRecord>& packets, int64_t joinUs) {
  std::vector<const TPacketRecord*> near;
  for (const TPacketRecord& packet : packets)
    if (packet.HasShownTime() && std::llabs(packet.ShownUs() - joinUs) <= kReachUs) near.push_back(&packet);
  if (near.empty()) return std::nullopt;
  std::sort(near.begin(), near.end(), [](auto* a, auto* b) { return a->ShownUs() < b->ShownUs(); });
  int64_t offset = 0;
  for (size_t i = 1; i < near.size(); ++i) {
    const int64_t jump = near[i]->ShownUs() - (near[i - 1]->ShownUs() + near[i - 1]->DurationUs);
    if (std::llabs(jump) > kMeetUs && std::llabs(jump) > std::llabs(offset)) offset = jump;
  }
  // Sound that stops before the join, or starts only after it, is a gap as well.
  if (near.front()->ShownUs() > joinUs + kMeetUs && std::llabs(near.front()->ShownUs() - joinUs) > std::llabs(offset))
    offset = near.front()->ShownUs() - joinUs;
  const int64_t lastEnd = near.back()->ShownUs() + near.back()->DurationUs;
  if (lastEnd < joinUs - kMeetUs && std::llabs(joinUs - lastEnd) > std::llabs(offset)) offset = joinUs - lastEnd;
  return offset;
}

}  // namespace korvel
