#include "ffmpeg/ffm_families.h"

#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ffmpeg/ffm_differences.h"
#include "ffmpeg/ffm_media_info.h"
#include "ffmpeg/ffm_remuxer.h"
#include "ffmpeg/ffm_same_format.h"
#include "ffmpeg/mpeg_ps_probe.h"
#include "mediainfo/codec_words.h"
#include "mediainfo/container_kind.h"
#include "produce/work_root.h"

namespace korvel {
namespace {

std::optional<TKeyFrameList> ListFfmKeyFrames(const std::filesystem::path& file, const TStopFlag* stop) {
  return SFFMpegFmtClass().ListKeyFrames(file, stop);
}

// Its own analyzer marks what the engine discards: cover pictures, a smaller second picture,
// streams only probing found beside one of their type, data its muxer cannot take. Of another
// analyzer's description it knows the kinds: pictures, sound and subtitles are copied.
bool FfmCarries(const QdMediaInfo& info, const QdMediaStream& stream) {
  const TMediaFamily* family = FamilyOfKind(info.Kind);
  if (family && family->Analyze == DescribeFfmFile) return !stream.Ignored;
  return stream.StreamType == kStreamVideo || stream.StreamType == kStreamAudio || stream.StreamType == kStreamText;
}

// The muxer is chosen by the output's name, as for any file FFmpeg writes; a name FFmpeg
// knows no file format by cannot be written.
bool WritesContainerNamed(const std::filesystem::path& output) {
  const AVOutputFormat* format = av_guess_format(nullptr, output.filename().string().c_str(), nullptr);
  return format && !(format->flags & AVFMT_NOFILE);
}

constexpr TJoinEngine kJoinEngine{TEngine::FfmLossless, ListFfmKeyFrames, FfmCarries, WritesContainerNamed};
// Program streams are always written as program streams (MPEG-1 or DVD), whatever the name:
// their pack and navigation structure goes nowhere else unchanged.
constexpr TJoinEngine kProgramStreamJoinEngine{TEngine::FfmLossless, ListFfmKeyFrames, FfmCarries};

const TJoinEngine* JoinedAsProgramStream(uint8_t) { return &kProgramStreamJoinEngine; }

TStreamWords FfmStreamWords(const QdMediaStream& stream) {
  return {CodecWordsOf(avcodec_get_name(static_cast<AVCodecID>(stream.CodecId)))};
}

constexpr TContainerProbe kProgramStreamProbes[] = {
    {TProbeStrength::Signature, StartsAsMpegStream},
    {TProbeStrength::StartCode, HasMpegStartCode},
};

constexpr TSubKindName kProgramStreamSubKinds[] = {{0, "MPEG-PS", "mpg"}};
constexpr TSubKindName kTransportStreamSubKinds[] = {
    {0, "MPEG2-TS", "ts"},
    {kSubKindBdav, "BDAV M2TS", "m2ts"},
};

TMediaFamily MpegStreamFamily(std::string_view name, uint8_t kind, std::vector<std::string_view> extensions,
                              std::span<const TSubKindName> subKinds) {
  return {.Name = name,
          .Kind = kind,
          .Extensions = std::move(extensions),
          .SubKinds = subKinds,
          .JoinGroup = kKindMpegPs,
          .Analyze = DescribeFfmFile,
          .Comparison = FfmComparison(),
          .DifferenceRows = ListFfmDifferences,
          .JoinEngine = JoinedByFfmpeg,
          .RepairTool = TWorkToolComm::kToolFfmReconstruct,
          .RepairWords = "remux it with continuous timestamps",
          .StreamWords = FfmStreamWords};
}

}  // namespace

const TJoinEngine* JoinedByFfmpeg(uint8_t) { return &kJoinEngine; }

TMediaFamily MpegPsFamily() {
  TMediaFamily family = MpegStreamFamily("MPEG program stream", kKindMpegPs,
                                         {".MPG", ".MPEG", ".MPE", ".MPV", ".M1V", ".M2V", ".VOB"},
                                         kProgramStreamSubKinds);
  family.Detection = kDetectMpegPs;
  family.JoinEngine = JoinedAsProgramStream;
  family.Probes = kProgramStreamProbes;
  // FFmpeg opens whatever no probe recognised, and refuses what this program does not join.
  family.TakesUnclaimed = true;
  return family;
}

// Transport streams have no probe: FFmpeg's own probing recognises them as unclaimed files.
TMediaFamily MpegTsFamily() {
  return MpegStreamFamily("MPEG transport stream", kKindMpegTs, {".TS", ".TP", ".M2T", ".M2TS", ".MTS"},
                          kTransportStreamSubKinds);
}

}  // namespace korvel
