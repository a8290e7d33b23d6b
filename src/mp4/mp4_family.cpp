#include "mp4/mp4_family.h"

#include "ffmpeg/ffm_families.h"
#include "mediainfo/container_kind.h"
#include "mp4/mp4_brand.h"
#include "mp4/mp4_differences.h"
#include "mp4/mp4_file_info.h"
#include "mp4/mp4_key_frames.h"
#include "mp4/mp4_media_info.h"
#include "mp4/mp4_same_format.h"
#include "produce/engine_table.h"

namespace korvel {
namespace {

bool HasIsoBoxes(const TLeadingBytes& bytes, int& subType) {
  const std::optional<int> brand = IsoBrandCode(bytes.head);
  if (brand) subType = *brand;
  return brand.has_value();
}

constexpr TContainerProbe kProbes[] = {{TProbeStrength::Structure, HasIsoBoxes}};

constexpr TSubKindName kSubKinds[] = {
    {kSubKindMp4, "MP4", "mp4"},
    {kSubKindM4a, "M4A", "m4a"},
    {kSubKindM4v, "M4V", "m4v"},
    {kSubKindMov, "MOV", "mov"},
    {kSubKind3gp, "3GP", "3gp"},
    {kSubKind3g2, "3G2", "3g2"},
    {kSubKindMp4Unsupported, "MP4", "mp4"},
    {kSubKindMp4Other, "MP4", "mp4"},
};

bool Mp4Carries(const QdMediaInfo&, const QdMediaStream& stream) {
  SMP4TrackInfo track;
  track.TrackType = stream.TrackTypeName;
  track.MediaDataName = stream.MediaDataName;
  track.Classify();
  return track.Carried();
}

constexpr TJoinEngine kMp4JoinEngine{TEngine::Mp4Lossless, ListMp4KeyFrames, Mp4Carries};

// Only plain MP4 files suit the MP4 engine; every other member of the family, and an MP4 with a
// track it cannot carry, goes through FFmpeg.
const TJoinEngine* ChooseJoinEngine(uint8_t subKind) {
  return subKind == kSubKindMp4 ? &kMp4JoinEngine : JoinedByFfmpeg(subKind);
}

}  // namespace

TMediaFamily Mp4Family() {
  return {.Name = "MP4 family",
          .Kind = kKindMp4Family,
          .Extensions = {".MP4", ".M4A", ".M4V", ".MOV", ".3GP", ".3G2"},
          .SubKinds = kSubKinds,
          .Detection = kDetectIsoMedia,
          .Probes = kProbes,
          .Analyze = DescribeMp4File,
          .Comparison = Mp4Comparison(),
          .DifferenceRows = ListMp4Differences,
          .JoinEngine = ChooseJoinEngine};
}

}  // namespace korvel
