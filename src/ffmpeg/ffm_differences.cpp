/*
 * Adds, for the user, the rows that show how the two streams compared by chk differ.
 * AddStreamPairRows adds the common rows and yields the pair. Frame rate, decoder, picture size,
 * rotation and audio rows then follow according to the stream kind.
 */
#include "ffmpeg/ffm_differences.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>

#include "lang/lang.h"

namespace korvel {
namespace {

std::string DecoderName(uint32_t codecId) {
  const AVCodec* decoder = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
  // Gives an empty name when FFmpeg knows no decoder for the id.
  return decoder && decoder->name ? decoder->name : "";
}

std::string FrameRate(int32_t rateX1000) {
  char text[32];
  // The rate is stored in thousandths, so 29970 shows as "29.97".
  std::snprintf(text, sizeof text, "%.2f", rateX1000 / 1000.0);
  return text;
}

std::string PictureSize(const QdMediaStream& s) { return std::to_string(s.Width) + " x " + std::to_string(s.Height); }

}  // namespace

void ListFfmDifferences(const QdMISameChk& chk, TDifferenceRows& rows) {
  const std::optional<TStreamPair> pair = AddStreamPairRows(chk, rows);
  if (!pair) return;
  // word is the caption prefix that names the stream kind in each row.
  const auto& [p, q, video, audio, word] = *pair;
  if (video) rows.Add("Frame rate", FrameRate(p.RateX1000), FrameRate(q.RateX1000));
  if (video || audio) rows.Add(word + " " + LangStr("Base", "Codec"), DecoderName(p.CodecId), DecoderName(q.CodecId));
  // Text streams get a size row too, like video.
  if (video || p.StreamType == kStreamText)
    rows.Add(word + " " + LangStr("Base", "Size"), PictureSize(p), PictureSize(q));
  AddRotationRow(*pair, rows);
  // Pixel and sample format numbers mean nothing to a user; that they differ is what counts.
  if (video && p.PixelFormat != q.PixelFormat) rows.Add("Pixel " + LangStr("Base", "Format"), "-", "-");
  if (audio) {
    // Audio rows are always added, differing or not.
    rows.Add(word + " Sample rate", std::to_string(p.SampleRate), std::to_string(q.SampleRate));
    rows.Add(word + " Channels", std::to_string(p.Channels), std::to_string(q.Channels));
    if (p.SampleFormat != q.SampleFormat) rows.Add("Sample " + LangStr("Base", "Format"), "-", "-");
    rows.Add("Frame " + LangStr("Base", "Size"), std::to_string(p.FrameSize), std::to_string(q.FrameSize));
  }
}

}  // namespace korvel
