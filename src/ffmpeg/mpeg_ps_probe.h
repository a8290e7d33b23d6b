#pragma once
// The probes that recognise an MPEG program stream (or an MPEG video elementary stream) from its
// first bytes. Each sets the detection's sub-type to the MPEG version of the packs it sees.
#include "mediainfo/media_families.h"

namespace korvel {

// A pack or sequence header at the start, or a RIFF "CDXA" form (a Video CD track).
bool StartsAsMpegStream(const TLeadingBytes& bytes, int& subType);

// A pack or sequence header anywhere in the head.
bool HasMpegStartCode(const TLeadingBytes& bytes, int& subType);

}  // namespace korvel
