/*
 * Reads the profile, tier, level, chroma format and bit depths at fixed byte offsets of a version
 * 1 hvcC record, and turns each into display text.
 */
#include "codec/hevc_config.h"

namespace korvel {

std::optional<HevcConfigFields> ReadHevcConfigFields(std::span<const uint8_t> hvcC) {
  // Version, profile, 4 bytes of compatibility flags, 6 of constraint flags, the level, then
  // the segmentation and parallelism fields before chroma and bit depths at bytes 16 to 18.
  if (hvcC.size() < 19 || hvcC[0] != 1) return std::nullopt;
  HevcConfigFields fields;
  // The low five bits hold general_profile_idc and bit 0x20 holds the tier flag.
  fields.profile = hvcC[1] & 0x1F;
  fields.highTier = (hvcC[1] & 0x20) != 0;
  fields.level = hvcC[12];
  fields.chromaFormat = hvcC[16] & 0x03;
  // The record stores bit depth minus 8 in the low three bits.
  fields.bitDepthLuma = static_cast<uint8_t>((hvcC[17] & 0x07) + 8);
  fields.bitDepthChroma = static_cast<uint8_t>((hvcC[18] & 0x07) + 8);
  return fields;
}

std::string HevcProfileText(const HevcConfigFields& fields) {
  switch (fields.profile) {
    case 1: return "Main";
    case 2: return "Main 10";
    case 3: return "Main Still Picture";
    case 4: return "Range extensions";
    default: return "profile " + std::to_string(fields.profile);
  }
}

std::string HevcLevelText(const HevcConfigFields& fields) {
  // general_level_idc is thirty times the level: 123 gives 123 / 30 = 4 and remainder 3, then 3 /
  // 3 = 1, so "4.1". A level of 120 gives just "4".
  std::string text = std::to_string(fields.level / 30);
  if (fields.level % 30 != 0) text += "." + std::to_string(fields.level % 30 / 3);
  return fields.highTier ? text + " High" : text;
}

std::string HevcChromaText(const HevcConfigFields& fields) {
  static constexpr const char* kFormats[] = {"4:0:0", "4:2:0", "4:2:2", "4:4:4"};
  // Masking with 3 keeps the index inside the four-entry table.
  return kFormats[fields.chromaFormat & 3];
}

std::string HevcBitDepthText(const HevcConfigFields& fields) {
  if (fields.bitDepthLuma == fields.bitDepthChroma) return std::to_string(fields.bitDepthLuma) + " bit";
  return std::to_string(fields.bitDepthLuma) + "/" + std::to_string(fields.bitDepthChroma) + " bit";
}

}  // namespace korvel
