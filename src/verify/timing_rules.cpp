/*
 * Applies the stream rules to one stream's recorded packets. An empty stream is a fault unless
 * mayBeEmpty allows it, decode times must strictly rise, and no two presentation times may lie
 * within kSameTimeUs. Each rule adds at most one fault, the first in file order.
 */
#include "verify/timing_rules.h"

#include <algorithm>

#include "base/time_text.h"
#include "verify/verify_text.h"

namespace korvel {
namespace {

void CheckDecodeOrder(const std::string& name, const std::vector<TPacketRecord>& packets,
                      std::vector<TTimingFault>& faults) {
  const TPacketRecord* previous = nullptr;
  for (size_t i = 0; i < packets.size(); ++i) {
    const TPacketRecord& packet = packets[i];
    // Packets without a decode time are skipped; the next packet is compared with the last one
    // that had a decode time.
    if (!packet.HasDts) continue;
    if (previous && packet.DtsUs <= previous->DtsUs) {
      faults.push_back({packet.DtsUs, name + ": decode time " + OutputTimeText(packet.DtsUs) + " of packet " +
                                          std::to_string(i) + " does not rise after " +
                                          OutputTimeText(previous->DtsUs)});
      // Stopping at the first fall keeps one fault for a break that every later packet would
      // repeat.
      return;
    }
    previous = &packet;
  }
}

void CheckShownTimesUnique(const std::string& name, const std::vector<TPacketRecord>& packets,
                           std::vector<TTimingFault>& faults) {
  // Sorted copies find a repeat among any number of packets in n log n, with the packet's
  // number kept for the message.
  std::vector<std::pair<int64_t, size_t>> shown;
  shown.reserve(packets.size());
  for (size_t i = 0; i < packets.size(); ++i)
    if (packets[i].HasPts) shown.emplace_back(packets[i].PtsUs, i);
  std::sort(shown.begin(), shown.end());
  const std::pair<int64_t, size_t>* first = nullptr;
  for (size_t i = 1; i < shown.size(); ++i) {
    // Only neighbours in sorted order are compared. A run such as 100, 105, 112 µs therefore
    // counts as repeats, even though its ends lie 12 µs apart.
    if (shown[i].first - shown[i - 1].first > kSameTimeUs) continue;
    // The later packet in file order is the one that repeats.
    const auto& repeat = shown[i].second > shown[i - 1].second ? shown[i] : shown[i - 1];
    // Of all repeats, the one earliest in file order is reported.
    if (!first || repeat.second < first->second) first = &repeat;
  }
  if (first)
    faults.push_back({first->first, name + ": packet " + std::to_string(first->second) +
                                        " repeats presentation time " + OutputTimeText(first->first)});
}

}  // namespace

std::vector<TTimingFault> CheckStreamTiming(const std::string& name, const std::vector<TPacketRecord>& packets,
                                            bool mayBeEmpty) {
  std::vector<TTimingFault> faults;
  if (packets.empty()) {
    if (!mayBeEmpty) faults.push_back({0, name + " holds no packet"});
    return faults;
  }
  CheckDecodeOrder(name, packets, faults);
  CheckShownTimesUnique(name, packets, faults);
  return faults;
}

}  // namespace korvel
