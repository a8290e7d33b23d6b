/*
 * Answers questions about kinds by asking the families' list: names and extensions come from the
 * sub-kind table of the family that owns the kind, and joining rules come from the families' join
 * groups.
 */
#include "mediainfo/container_kind.h"

#include <algorithm>

#include "mediainfo/media_families.h"

namespace korvel {
namespace {

// Null when no family has the kind or its SubKinds lacks the sub-kind; otherwise a pointer into
// that family's table.
const TSubKindName* FindSubKind(uint8_t kind, uint8_t subKind) {
  const TMediaFamily* family = FamilyOfKind(kind);
  if (!family) return nullptr;
  const auto it = std::ranges::find(family->SubKinds, subKind, &TSubKindName::subKind);
  return it == family->SubKinds.end() ? nullptr : &*it;
}

// 0 for a kind no family has, which means no group.
uint8_t JoinGroupOf(uint8_t kind) {
  const TMediaFamily* family = FamilyOfKind(kind);
  return family ? family->JoinGroup : 0;
}

// The code the FFmpeg demuxers give MPEG-2 video.
constexpr uint32_t kCodecIdMpeg2Video = 2;

}  // namespace

std::string KindName(uint8_t kind, uint8_t subKind) {
  const TSubKindName* found = FindSubKind(kind, subKind);
  return found ? found->name : "Unknown";
}

std::string KindExtension(uint8_t kind, uint8_t subKind) {
  const TSubKindName* found = FindSubKind(kind, subKind);
  return found ? found->extension : "";
}

// Equal kinds always join. Different kinds join only when both have the same group and it is not
// 0, so two ungrouped kinds never mix.
bool IsSameKindFamily(const QdMediaInfo& a, const QdMediaInfo& b) {
  const uint8_t group = JoinGroupOf(a.Kind);
  return a.Kind == b.Kind || (group != 0 && group == JoinGroupOf(b.Kind));
}

// The bounds are inclusive, and one such video stream among any others is enough.
bool IsDvdMpeg2(const QdMediaInfo& info) {
  if (info.Kind != kKindMpegPs) return false;
  return std::any_of(info.Streams.begin(), info.Streams.end(), [](const QdMediaStream& s) {
    return s.CodecId == kCodecIdMpeg2Video && s.Width <= 720 && s.Height <= 576;
  });
}

}  // namespace korvel
