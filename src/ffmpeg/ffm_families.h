#pragma once
// The MPEG program and transport stream families as the families' list knows them. FFmpeg
// describes, compares, joins and repairs both, and their files join each other's.
#include <cstdint>

#include "mediainfo/media_families.h"

namespace korvel {

TMediaFamily MpegPsFamily();
TMediaFamily MpegTsFamily();

// The FFmpeg engine with its key-frame listing, for any sub-kind; other families send it the
// files their own engine cannot carry.
const TJoinEngine* JoinedByFfmpeg(uint8_t subKind);

}  // namespace korvel
