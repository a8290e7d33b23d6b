#pragma once
// The Windows Media family (ASF: WMV, WMA) as the families' list knows it.
#include "mediainfo/media_families.h"

namespace korvel {

TMediaFamily WmvFamily();

}  // namespace korvel
