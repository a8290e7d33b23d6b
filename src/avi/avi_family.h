#pragma once
// The AVI family (AVI 1.0 and OpenDML) as the families' list knows it.
#include "mediainfo/media_families.h"

namespace korvel {

TMediaFamily AviFamily();

}  // namespace korvel
