#pragma once
// How far the sound's times jump where the picture joins: a clip whose sound was cut short
// leaves a gap, one whose sound runs on overlaps the next clip's.
#include <cstdint>
#include <optional>
#include <vector>

#include "verify/packet_record.h"

namespace korvel {

// How far the sound may jump at a join before it is a fault. A cut ends and begins the sound
// on whole packets and the picture on whole frames, so a jump of up to a frame and a packet on
// each side is the cut itself; never less than where people begin to notice sound running
// ahead of the picture.
int64_t AllowedSoundJumpUs(const std::vector<TPacketRecord>& packets, int64_t frameUs);

// The largest gap (positive) or overlap (negative) between one sound packet's end and the
// next one's start within a quarter second either side of the join, 0 when the sound runs on; nothing
// when no sound packet lies near the join. packets in presentation order need not be sorted.
std::optional<int64_t> AvOffsetAt(const std::vector<TPacketRecord>& packets, int64_t joinUs);

}  // namespace korvel
