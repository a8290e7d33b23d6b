/*
 * Reads the payloads of mvhd, tkhd, mdhd and hdlr at fixed offsets chosen by their version. Each
 * read past the end of the payload comes back empty, so a short box turns into an empty result and
 * an error text. Any version other than 1 is read with the 32-bit layout.
 */
#include "mp4/iso/header_boxes.h"

namespace korvel::iso {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<MovieHeader> ParseMvhd(ByteView p, std::string* error) {
  const auto version = p.U8(0);
  MovieHeader h;
  std::optional<uint32_t> scale;
  std::optional<uint64_t> duration;
  // In version 1 the creation and modification times are 64-bit, so the time scale sits at offset
  // 20 instead of 12.
  if (version == 1) {
    scale = p.U32BE(20);
    duration = p.U64BE(24);
  } else if (version) {
    scale = p.U32BE(12);
    if (const auto d = p.U32BE(16)) duration = *d;
  }
  if (!scale || !duration) {
    SetError(error, "the movie header 'mvhd' is too short");
    return std::nullopt;
  }
  h.timeScale = *scale;
  h.duration = *duration;
  return h;
}

std::optional<TrackHeader> ParseTkhd(ByteView p, std::string* error) {
  const auto version = p.U8(0);
  // The 64-bit layout moves everything after the times by 12 bytes.
  const size_t shift = version == 1 ? 12 : 0;
  // The track ID follows the two times: at offset 12 in version 0, or 20 in version 1.
  const auto id = p.U32BE(12 + (version == 1 ? 8 : 0));
  const auto width = p.U32BE(76 + shift);
  const auto height = p.U32BE(80 + shift);
  // An empty payload has no version byte and fails here.
  if (!version || !id || !width || !height) {
    SetError(error, "a track header 'tkhd' is too short");
    return std::nullopt;
  }
  TrackHeader header{*id, *width, *height};
  // Byte 0 is the version, so the low bit of this word is the lowest flag bit, track_enabled.
  header.enabled = (p.U32BE(0).value_or(1) & 1) != 0;
  // The matrix lies before the size, so a header long enough for the size holds it.
  for (size_t i = 0; i < header.matrix.size(); ++i) header.matrix[i] = p.U32BE(40 + shift + 4 * i).value_or(0);
  return header;
}

std::optional<MediaHeader> ParseMdhd(ByteView p, std::string* error) {
  const auto version = p.U8(0);
  std::optional<uint32_t> scale;
  std::optional<uint64_t> duration;
  std::optional<uint16_t> language;
  if (version == 1) {
    scale = p.U32BE(20);
    duration = p.U64BE(24);
    language = p.U16BE(32);
  } else if (version) {
    scale = p.U32BE(12);
    if (const auto d = p.U32BE(16)) duration = *d;
    language = p.U16BE(20);
  }
  if (!scale || !duration || !language) {
    SetError(error, "a media header 'mdhd' is too short");
    return std::nullopt;
  }
  return MediaHeader{*scale, *duration, DecodeLanguage(*language)};
}

// The handler type follows the version, the flags and a 32-bit pre_defined field.
std::optional<BoxType> ParseHdlr(ByteView p) { return p.U32BE(8); }

std::string DecodeLanguage(uint16_t packed) {
  std::string code(3, ' ');
  for (int i = 0; i < 3; ++i) {
    // For example, 0x15C7 splits into 5, 14 and 7, which give "eng". A packed value of 0 gives
    // 0x60 for each letter, which is not a letter, so the result is "und".
    const int letter = ((packed >> (10 - 5 * i)) & 0x1F) + 0x60;
    if (letter < 'a' || letter > 'z') return "und";
    code[static_cast<size_t>(i)] = static_cast<char>(letter);
  }
  return code;
}

}  // namespace korvel::iso
