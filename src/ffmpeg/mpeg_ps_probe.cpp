/*
 * Recognises an MPEG program stream or video elementary stream from a pack or sequence start code
 * in the leading bytes, and on a match sets the sub-type from the MPEG version of the packs found.
 */
#include "ffmpeg/mpeg_ps_probe.h"

#include <array>

#include "mediainfo/detect_container.h"

namespace korvel {
namespace {

constexpr std::array<uint8_t, 4> kPackStart{0x00, 0x00, 0x01, 0xBA};
constexpr std::array<uint8_t, 4> kSequenceHeader{0x00, 0x00, 0x01, 0xB3};

bool IsMpegStart(const ByteView& bytes, size_t offset) {
  return bytes.Matches(offset, kPackStart) || bytes.Matches(offset, kSequenceHeader);
}

int MpegVersion(const ByteView& bytes) {
  int mpeg1 = 0;
  int mpeg2 = 0;
  // The loop needs one byte past each pack code. MPEG-2 pack headers begin with bits 01 and MPEG-1
  // headers with 0010, so the byte after the code tells the version.
  for (size_t offset = 0; bytes.Has(offset, kPackStart.size() + 1); ++offset) {
    if (!bytes.Matches(offset, kPackStart)) continue;
    const uint8_t marker = *bytes.U8(offset + kPackStart.size());
    if (marker >= 0x40 && marker <= 0x7F) ++mpeg2;
    if (marker >= 0x20 && marker <= 0x2F) ++mpeg1;
  }
  // A tie goes to MPEG-1, and so does a stream with no packs at all. For example, 3 MPEG-2 and 3
  // MPEG-1 packs give MPEG-1.
  return mpeg2 > mpeg1 ? kSubTypeMpeg2 : kSubTypeMpeg1;
}

bool Found(bool found, const TLeadingBytes& bytes, int& subType) {
  // The version is counted over all the leading bytes, not just the head; on no match, subType
  // stays untouched.
  if (found) subType = MpegVersion(bytes.all);
  return found;
}

}  // namespace

bool StartsAsMpegStream(const TLeadingBytes& bytes, int& subType) {
  const ByteView& head = bytes.head;
  return Found((head.Matches(0, "RIFF") && head.Matches(8, "CDXA")) || IsMpegStart(head, 0), bytes, subType);
}

bool HasMpegStartCode(const TLeadingBytes& bytes, int& subType) {
  bool found = false;
  // Stops at the first offset holding a start code.
  for (size_t offset = 0; !found && offset + 4 < bytes.head.size(); ++offset) found = IsMpegStart(bytes.head, offset);
  return Found(found, bytes, subType);
}

}  // namespace korvel
