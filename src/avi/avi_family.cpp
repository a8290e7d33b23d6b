#include "avi/avi_family.h"

#include "avi/avi_differences.h"
#include "avi/avi_key_frames.h"
#include "avi/avi_media_info.h"
#include "avi/avi_same_format.h"
#include "avi/avi_structure_probe.h"
#include "mediainfo/audio_format_text.h"
#include "mediainfo/codec_words.h"
#include "mediainfo/container_kind.h"
#include "produce/work_root.h"

namespace korvel {
namespace {

bool IsRiffAvi(const TLeadingBytes& bytes, int&) { return bytes.head.Matches(0, "RIFF") && bytes.head.Matches(8, "AVI "); }

// A file whose RIFF header is damaged may still carry its header list; it is offered for repair.
bool HasHeaderList(const TLeadingBytes& bytes, int&) { return HasAviHeaderList(bytes.head); }

constexpr TContainerProbe kProbes[] = {
    {TProbeStrength::Signature, IsRiffAvi},
    {TProbeStrength::Fragment, HasHeaderList},
};

constexpr TSubKindName kSubKinds[] = {{0, "AVI", "avi"}};

constexpr TJoinEngine kJoinEngine{TEngine::AviLossless, ListAviKeyFrames};

// The codec families of AVI video by the short names codecs go by elsewhere; people also know
// AVI video by its handler, which follows in brackets.
constexpr std::pair<std::string_view, std::string_view> kVideoCodecs[] = {
    {"h264", "h264"}, {"xvid", "mpeg4"}, {"divx", "mpeg4"}, {"fmp4", "mpeg4"}, {"mp43", "msmpeg4v3"},
    {"mp42", "msmpeg4v2"}, {"mp41", "msmpeg4v1"}, {"wmv2", "wmv2"}, {"wvc1", "vc1"},
};

// Sound keeps its name, rate and channels in its wave format block.
TStreamWords AviStreamWords(const QdMediaStream& stream) {
  if (stream.StreamType == kStreamAudio) {
    const auto format = WaveFormatWords(stream.Format);
    return format ? TStreamWords{format->name, format->samplesPerSec, format->channels} : TStreamWords{};
  }
  if (stream.StreamType != kStreamVideo || stream.FourCC == 0) return {};
  const std::string handler = FourCCToText(stream.FourCC);
  const std::string family = FourCCToText(stream.FourCCClass);
  for (const auto& [codecFamily, shortName] : kVideoCodecs)
    if (family == codecFamily) return {CodecWordsOf(shortName) + " (" + handler + ")"};
  return {handler};
}

// RateX1000 and a wave format block mean little as raw numbers: a person reads them as a rate
// per second and a sound format.
std::vector<TStreamReading> AviStreamReadings(const QdMediaStream& stream) {
  std::vector<TStreamReading> readings;
  const bool audio = stream.StreamType == kStreamAudio;
  if ((audio || stream.StreamType == kStreamVideo) && stream.RateX1000 != 0)
    readings.push_back({"FrameRate", AviFrameRateText(stream.RateX1000, stream.StreamType)});
  if (audio && !stream.Format.empty()) readings.push_back({"AudioFormat", AudioFormatText(stream.Format, true)});
  return readings;
}

}  // namespace

TMediaFamily AviFamily() {
  return {.Name = "AVI",
          .Kind = kKindAvi,
          .Extensions = {".AVI"},
          .SubKinds = kSubKinds,
          .Detection = kDetectAvi,
          .Probes = kProbes,
          .Analyze = AnalyzeAviFile,
          .Comparison = AviComparison(),
          .DifferenceRows = AviDifferenceRows,
          .JoinEngine = AlwaysJoinedBy<kJoinEngine>,
          .RepairTool = TWorkToolComm::kToolAviReindex,
          .RepairWords = "rebuild the index from the frames in the file",
          .StreamWords = AviStreamWords,
          .StreamReadings = AviStreamReadings};
}

}  // namespace korvel
