#pragma once
// The MP4 family (MP4, M4A, M4V, MOV, 3GP, 3G2) as the families' list knows it.
#include "mediainfo/media_families.h"

namespace korvel {

TMediaFamily Mp4Family();

}  // namespace korvel
