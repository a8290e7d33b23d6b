/*
 * Decodes the sound packets that lie within half a second of a join, one stretch at a time, and
 * keeps at most one finding per join. Packets must come in file order: when a packet's shown time
 * falls in a different stretch, or in none, the open stretch is drained and the decoder restarted.
 * Finish drains the last stretch.
 */
#include "verify/sound_windows.h"

#include <cstdlib>

namespace korvel {
namespace {

constexpr int64_t kReachUs = 500000;

}  // namespace

TSoundWindows::TSoundWindows(TStreamDecoder& decoder, std::vector<int64_t> joinsUs, std::string streamName)
    : decoder_(decoder), joinsUs_(std::move(joinsUs)), streamName_(std::move(streamName)) {}

int32_t TSoundWindows::WindowAt(int64_t timeUs) const {
  // Stretches of joins less than a second apart overlap, and the earlier join takes the shared
  // packets: with joins at 1.0 s and 1.8 s, a packet at 1.4 s belongs to join 0.
  for (size_t k = 0; k < joinsUs_.size(); ++k)
    if (std::llabs(timeUs - joinsUs_[k]) <= kReachUs) return static_cast<int32_t>(k);
  return -1;
}

void TSoundWindows::Add(const AVPacket& packet, const TPacketRecord& record) {
  if (!record.HasShownTime()) return;
  const int32_t window = WindowAt(record.ShownUs());
  if (window != open_) {
    if (open_ >= 0) Report(open_, decoder_.Drain());
    decoder_.Restart();
    open_ = window;
  }
  if (open_ >= 0) Report(open_, decoder_.Decode(packet));
}

void TSoundWindows::Finish() {
  if (open_ >= 0) Report(open_, decoder_.Drain());
  open_ = -1;
}

void TSoundWindows::Report(int32_t join, const std::optional<TDecodeProblem>& problem) {
  if (!problem || reported_ == join) return;
  reported_ = join;
  findings_.push_back({problem->TimeUs, -1, join, streamName_ + " does not decode around the join: " + problem->Message});
}

}  // namespace korvel
