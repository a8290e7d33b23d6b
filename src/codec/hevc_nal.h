#pragma once
// What a cut needs to know of an HEVC access unit: the type of its picture, and how a CRA
// picture becomes a broken-link picture. x265 and phones write open GOPs: each CRA picture is
// followed in decode order by RASL pictures that lean on the GOP before it. Where a clip starts
// on a CRA, those pictures cannot be decoded and the picture must start a new coded sequence.
// Units are framed with start codes (transport streams) or with a big-endian length of 1 to 4
// bytes (MP4 and QuickTime, as the hvcC record says).
#include <cstdint>
#include <optional>
#include <span>

namespace korvel {

// The framing of an access unit's NAL units: 0 for start codes, else the length field's size.
using HevcLengthSize = int;

// The length field's size an hvcC record states (1, 2 or 4); nothing for a record that is too
// short, of another version, or states the reserved size 3.
std::optional<HevcLengthSize> HevcLengthSizeOfConfig(std::span<const uint8_t> hvcC);

// The NAL unit type of the access unit's first slice; nothing when it holds none.
std::optional<uint8_t> HevcFirstSliceType(std::span<const uint8_t> unit, HevcLengthSize lengthSize);

bool IsHevcCra(uint8_t nalType);

// Turns every CRA slice of the access unit into a broken-link slice with no skipped leading
// pictures (BLA_W_RADL), in place; the RASL pictures after it must be left out. False when the
// unit holds no CRA slice.
bool RewriteHevcCraAsBrokenLink(std::span<uint8_t> unit, HevcLengthSize lengthSize);

}  // namespace korvel
