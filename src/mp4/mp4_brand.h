#pragma once
// The brand of an ISO base media file, read from its first bytes, and the MP4 sub-kind it gives.
#include <cstdint>
#include <optional>

#include "base/byte_view.h"

namespace korvel {

// Walks the boxes at the start of the file; the brand code (kBrandMp4 ...) when a known top-level
// box appears, nothing when the walk finds none inside what was read.
std::optional<int> IsoBrandCode(const ByteView& head);

// The MP4 sub-kind of a detection brand code; 0 for anything that is not a brand code.
uint8_t SubKindFromBrand(int brandCode);

}  // namespace korvel
