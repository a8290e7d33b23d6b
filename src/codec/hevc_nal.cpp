/*
 * Walks the NAL units of one access unit, framed by start codes or by length prefixes, passing
 * each header offset to a callback. This lets the code find the first slice's type and rename CRA
 * slices to BLA_W_RADL in place. The framing size comes from HevcLengthSizeOfConfig, or is 0 for
 * start codes.
 */
#include "codec/hevc_nal.h"

#include <functional>

namespace korvel {
namespace {

// NAL unit types (the six bits after the forbidden bit of the first header byte).
constexpr uint8_t kBlaWithRadl = 17;
constexpr uint8_t kCra = 21;
constexpr uint8_t kFirstNonSlice = 32;

// In the first header byte, the six type bits sit below the forbidden bit.
uint8_t NalType(uint8_t firstHeaderByte) { return (firstHeaderByte >> 1) & 0x3F; }

// Calls visit with the offset of each NAL unit's first header byte, until it returns false.
void ForEachNalHeader(std::span<const uint8_t> unit, HevcLengthSize lengthSize,
                      const std::function<bool(size_t)>& visit) {
  if (lengthSize > 0) {
    const auto size = static_cast<size_t>(lengthSize);
    // Each length is read big-endian from size bytes. A zero length or one that runs past the end
    // stops the walk, so a damaged unit is visited only up to that point.
    for (size_t at = 0; at + size < unit.size();) {
      uint64_t length = 0;
      for (size_t i = 0; i < size; ++i) length = length << 8 | unit[at + i];
      if (length == 0 || length > unit.size() - at - size) return;
      if (!visit(at + size)) return;
      at += size + length;
    }
    return;
  }
  // Start code search: after a match the loop skips past the 00 00 01 (2 here plus the loop's 1)
  // and continues after the header byte's position.
  for (size_t at = 0; at + 3 < unit.size(); ++at) {
    if (unit[at] == 0 && unit[at + 1] == 0 && unit[at + 2] == 1) {
      if (!visit(at + 3)) return;
      at += 2;
    }
  }
}

}  // namespace

std::optional<HevcLengthSize> HevcLengthSizeOfConfig(std::span<const uint8_t> hvcC) {
  constexpr size_t kLengthSizeAt = 21;
  // lengthSizeMinusOne is in the low two bits of byte 21, so the record must reach at least that
  // byte.
  if (hvcC.size() <= kLengthSizeAt + 1 || hvcC[0] != 1) return std::nullopt;
  const int size = (hvcC[kLengthSizeAt] & 3) + 1;
  if (size == 3) return std::nullopt;
  return size;
}

std::optional<uint8_t> HevcFirstSliceType(std::span<const uint8_t> unit, HevcLengthSize lengthSize) {
  std::optional<uint8_t> type;
  ForEachNalHeader(unit, lengthSize, [&](size_t at) {
    // Types below 32 are slice types; the callback returns false once one is found, which ends the
    // walk.
    if (NalType(unit[at]) < kFirstNonSlice) type = NalType(unit[at]);
    return !type;
  });
  return type;
}

bool IsHevcCra(uint8_t nalType) { return nalType == kCra; }

bool RewriteHevcCraAsBrokenLink(std::span<uint8_t> unit, HevcLengthSize lengthSize) {
  bool rewritten = false;
  ForEachNalHeader(unit, lengthSize, [&](size_t at) {
    if (NalType(unit[at]) == kCra) {
      // Keeps the forbidden bit and the top bit of nuh_layer_id (mask 0x81) and puts type 17 into
      // the six bits between them. The callback always returns true, so every CRA slice in the
      // unit is rewritten, not just the first.
      unit[at] = static_cast<uint8_t>((unit[at] & 0x81) | kBlaWithRadl << 1);
      rewritten = true;
    }
    return true;
  });
  return rewritten;
}

}  // namespace korvel
