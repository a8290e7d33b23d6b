/*
 * Derives track flags from the handler and sample entry names, and decodes AC-3 channel and rate
 * codes through masked table lookups.
 */
#include "mp4/mp4_file_info.h"

namespace korvel {

void SMP4TrackInfo::Classify() {
  IsVideo = TrackType == kMp4TrackVideo;
  IsAudio = TrackType == kMp4TrackAudio;
  IsMpeg4Video = MediaDataName == kMp4CodecMpeg4Video;
  IsH264 = MediaDataName == kMp4CodecH264;
  IsHevc = MediaDataName == kMp4CodecHevc || MediaDataName == kMp4CodecHevcInBand;
  IsMpeg4Audio = MediaDataName == kMp4CodecMpeg4Audio;
  IsAc3 = MediaDataName == kMp4CodecAc3;
  // "subt" counts as a text handler here too, beside the two named constants.
  const bool textHandler = TrackType == kMp4TrackSubtitle || TrackType == kMp4TrackText || TrackType == "subt";
  IsTimedText = textHandler && (MediaDataName == "tx3g" || MediaDataName == "text" || MediaDataName == "wvtt");
  Supported = (IsVideo && (IsMpeg4Video || IsH264 || IsHevc)) || (IsAudio && (IsMpeg4Audio || IsAc3)) || IsTimedText;
  Skipped = !IsVideo && !IsAudio;
}

void SMP4FileInfo::SetTrackCount(uint32_t count) {
  Tracks.clear();
  Tracks.resize(count);
}

int32_t Ac3ChannelCount(uint8_t acmod, uint8_t lfeon) {
  // acmod 0 is two independent mono channels (1+1), then 1/0, 2/0, 3/0, 2/1, 3/1, 2/2, 3/2.
  static constexpr std::array<int32_t, 8> kFullBandwidth{2, 1, 2, 3, 3, 4, 4, 5};
  // acmod 7 (3/2) with lfeon 1 gives 5 + 1 = 6 channels, and the masks keep any input inside the
  // tables.
  return kFullBandwidth[acmod & 7] + (lfeon & 1);
}

uint32_t Ac3SampleRate(uint8_t fscod) {
  // fscod 3 is the reserved code and maps to 0.
  static constexpr std::array<uint32_t, 4> kRates{48000, 44100, 32000, 0};
  return kRates[fscod & 3];
}

}  // namespace korvel
