#pragma once
// The join check of the files the FFmpeg analyzer describes: how a stream finds its partner, and
// the fields a pair must agree on.
#include "mediainfo/stream_pairing.h"

namespace korvel {

// The pairing, the strict checks and the part ignored streams take, for the families' list.
FamilyRules FfmComparison();

// The first stream of b not yet matched that resembles p most, marked matched; null when b
// has no unmatched stream left.
const QdMediaStream* FindSameFfmStream(const QdMediaStream& p, QdMediaInfo& b);

}  // namespace korvel
