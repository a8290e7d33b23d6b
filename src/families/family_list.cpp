// The one place that names every family: each engine's folder describes its own.
#include "avi/avi_family.h"
#include "ffmpeg/ffm_families.h"
#include "mediainfo/media_families.h"
#include "mp4/mp4_family.h"
#include "wmv/wmv_family.h"

namespace korvel {

std::span<const TMediaFamily> BuiltMediaFamilies() {
  static const TMediaFamily families[] = {AviFamily(), WmvFamily(), Mp4Family(), MpegPsFamily(), MpegTsFamily()};
  return families;
}

}  // namespace korvel
