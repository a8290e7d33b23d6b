#pragma once
// The join check of AVI files: how a stream finds its partner, and the fields a pair must
// agree on.
#include "mediainfo/stream_pairing.h"

namespace korvel {

// The pairing, the strict checks and the part ignored streams take, for the families' list.
FamilyRules AviComparison();

// The first stream of b not yet matched that resembles p most, marked matched; null when b
// has no unmatched stream left.
const QdMediaStream* FindSameAviStream(const QdMediaStream& p, QdMediaInfo& b);

// Two AVI audio streams' format blocks alike enough to join: every WAVEFORMATEX field but the
// byte rate, and the codec's own bytes after it.
bool SameAviAudioFormat(const QdMediaStream& p, const QdMediaStream& q);

}  // namespace korvel
