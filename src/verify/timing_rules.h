#pragma once
// The rules every stream of an output must keep, whatever wrote it: it holds packets, its
// decode times strictly rise, and no two of its packets are shown at the same time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "verify/packet_record.h"

namespace korvel {

struct TTimingFault {
  int64_t TimeUs = 0;
  std::string Message;
};

// Presentation times closer than this are the same time: a time base such as 1/90000 does
// not land exactly on microseconds.
inline constexpr int64_t kSameTimeUs = 10;

// The faults of one stream, each rule reported once: a broken join repeats its fault at
// every packet after it. name says which stream ("stream 1 (audio)").
std::vector<TTimingFault> CheckStreamTiming(const std::string& name, const std::vector<TPacketRecord>& packets,
                                            bool mayBeEmpty);

}  // namespace korvel
