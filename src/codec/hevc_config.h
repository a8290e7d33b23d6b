#pragma once
// The stream properties an HEVC decoder configuration record (hvcC) states up front: what two
// files must share for their pictures to follow one another in one stream.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvel {

struct HevcConfigFields {
  uint8_t profile = 0;       // general_profile_idc: 1 Main, 2 Main 10 ...
  bool highTier = false;
  uint8_t level = 0;         // general_level_idc: thirty times the level number
  uint8_t chromaFormat = 0;  // chroma_format_idc
  uint8_t bitDepthLuma = 0;
  uint8_t bitDepthChroma = 0;

  bool operator==(const HevcConfigFields&) const = default;
};

// Nothing for a record too short to hold them or of another version.
std::optional<HevcConfigFields> ReadHevcConfigFields(std::span<const uint8_t> hvcC);

// "Main", "Main 10", "Main Still Picture", "Range extensions", else "profile N".
std::string HevcProfileText(const HevcConfigFields& fields);
// "4.1", with " High" for the high tier.
std::string HevcLevelText(const HevcConfigFields& fields);
// "4:2:0" and the like.
std::string HevcChromaText(const HevcConfigFields& fields);
// "8 bit", or "10/8 bit" when luma and chroma differ.
std::string HevcBitDepthText(const HevcConfigFields& fields);

}  // namespace korvel
