#include "mp4/mp4_brand.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "mediainfo/container_kind.h"
#include "mediainfo/detect_container.h"

namespace korvel {
namespace {

constexpr std::array<uint8_t, 4> kIsoPrflVariant{0x82, 0x82, 0x7F, 0x7D};

// The brand code of an "ftyp" box at offset 0 of size boxSize.
int BrandFromFileType(const ByteView& bytes, uint32_t boxSize) {
  const auto isAny = [&](size_t offset, std::initializer_list<std::string_view> brands) {
    return std::any_of(brands.begin(), brands.end(), [&](std::string_view b) { return bytes.Matches(offset, b); });
  };
  if (bytes.Matches(8, "qt  ")) return kBrandMov;
  if (bytes.Matches(8, "M4A ")) return kBrandM4a;
  if (bytes.Matches(8, "M4V ")) return kBrandM4v;
  // The later editions' brands ("iso5": fragments based at their moof, as recorders write them)
  // mark the same plain ISO files.
  if (isAny(8, {"mp41", "mp42", "MSNV", "isom", "iso2", "iso3", "iso4", "iso5", "iso6"})) return kBrandMp4;
  if (isAny(8, {"3gp4", "3gp5", "3gp6"})) return kBrand3gp;
  if (isAny(8, {"3g2a", "3g2b"})) return kBrand3g2;
  const size_t end = std::min<size_t>(boxSize, bytes.size());
  for (size_t offset = 16; offset + 4 <= end; offset += 4) {
    if (isAny(offset, {"3gp4", "3gp5", "3gp6"})) return kBrand3gp;
    if (isAny(offset, {"3g2a", "3g2b"})) return kBrand3g2;
  }
  return kBrandOther;
}

}  // namespace

std::optional<int> IsoBrandCode(const ByteView& bytes) {
  size_t offset = 0;
  while (bytes.Has(offset, 8)) {
    const uint32_t size = *bytes.U32BE(offset);
    const size_t left = bytes.size() - offset;
    const auto typeIs = [&](std::string_view type) { return bytes.Matches(offset + 4, type); };
    if (typeIs("moov") || typeIs("mdat") || typeIs("pnot") || typeIs("udta") || typeIs("ftyp") || typeIs("jP  ")) {
      return bytes.Matches(4, "ftyp") ? BrandFromFileType(bytes, *bytes.U32BE(0)) : kBrandOther;
    }
    if (typeIs("skip") || typeIs("uuid") || typeIs("prfl") || bytes.Matches(offset + 4, kIsoPrflVariant)) {
      // A box that cannot be stepped over inside what was read ends the walk.
      if (size < 8 || size > left) return std::nullopt;
      offset += size;
    } else {
      offset += 4;
    }
  }
  return std::nullopt;
}

uint8_t SubKindFromBrand(int brandCode) {
  switch (brandCode) {
    case kBrandMp4: return kSubKindMp4;
    case kBrandM4a: return kSubKindM4a;
    case kBrandM4v: return kSubKindM4v;
    case kBrandMov: return kSubKindMov;
    case kBrand3gp: return kSubKind3gp;
    case kBrand3g2: return kSubKind3g2;
    case kBrandOther: return kSubKindMp4Other;
    default: return 0;
  }
}

}  // namespace korvel
