#include "mp4/mp4_family.h"

#include "ffmpeg/ffm_families.h"
#include "mediainfo/codec_words.h"
#include "mediainfo/container_kind.h"
#include "mp4/iso/sample_entry.h"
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

// Every picture and sound track, and the timed text it can cut.
bool Mp4Carries(const QdMediaInfo&, const QdMediaStream& stream) {
  if (stream.StreamType == kStreamVideo || stream.StreamType == kStreamAudio) return true;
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

// Sample entries by the short names codecs go by elsewhere.
constexpr std::pair<std::string_view, std::string_view> kSampleEntryCodecs[] = {
    {"avc1", "h264"}, {"avc3", "h264"}, {"hvc1", "hevc"}, {"hev1", "hevc"}, {"mp4v", "mpeg4"},
    {"ac-3", "ac3"},  {"ec-3", "eac3"}, {"tx3g", "mov_text"},
};

// MPEG-4 audio object types of the elementary stream descriptor that carry MP3.
constexpr uint8_t kObjectTypeMpeg2Layer3 = 0x69;
constexpr uint8_t kObjectTypeMpeg1Layer3 = 0x6B;

// Only AC-3 sound has its rate in the description's field; AAC keeps it in its decoder
// configuration.
TStreamWords Mp4StreamWords(const QdMediaStream& stream) {
  if (stream.MediaDataName == "mp4a") {
    const bool mp3 = stream.EsdsObjectType == kObjectTypeMpeg1Layer3 || stream.EsdsObjectType == kObjectTypeMpeg2Layer3;
    if (mp3) return {CodecWordsOf("mp3")};
    return {CodecWordsOf("aac"), iso::AudioSpecificConfigSampleRate(ByteView(stream.Extra1))};
  }
  for (const auto& [entry, shortName] : kSampleEntryCodecs)
    if (stream.MediaDataName == entry) return {CodecWordsOf(shortName)};
  return {stream.MediaDataName};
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
          .JoinEngine = ChooseJoinEngine,
          .StreamWords = Mp4StreamWords};
}

}  // namespace korvel
