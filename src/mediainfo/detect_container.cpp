/*
 * Reads up to 2048 bytes from the file's start and refuses anything under 16 bytes. The probes get
 * a 64-byte head and the whole window. Foreign signatures are checked first and end the search.
 * Then every family's probes run by strength, all Signature probes before any Structure probe and
 * so on, and the first match gives that family's detection code. The sub-type is collected in a
 * local int, so a caller that passes no pointer runs the same path.
 */
#include "mediainfo/detect_container.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "base/byte_view.h"
#include "base/file_read.h"
#include "mediainfo/media_families.h"

namespace korvel {
namespace {

// Signatures are looked for in this many leading bytes; a family's probe may look at all.
constexpr size_t kSignatureBytes = 64;
constexpr size_t kProbeBytes = 2048;
constexpr size_t kMinimumBytes = 16;

constexpr std::array<uint8_t, 4> kEbmlMagic{0x1A, 0x45, 0xDF, 0xA3};

// Compares case-insensitively with the lower-case doc type, scanning from offset 4 past the EBML
// magic, within the bytes it is given.
bool ContainsMatroskaDocType(const ByteView& bytes) {
  constexpr std::string_view kDocType = "matroska";
  for (size_t offset = 4; offset + kDocType.size() < bytes.size(); ++offset) {
    bool same = true;
    for (size_t i = 0; i < kDocType.size() && same; ++i)
      same = std::tolower(bytes.data()[offset + i]) == kDocType[i];
    if (same) return true;
  }
  return false;
}

// Formats no family joins are still named, so that no family's weaker probe claims them.
std::optional<DetectCode> ForeignSignature(const ByteView& head) {
  // EBML without the doc type returns kDetectUnknown rather than nullopt, so no family probe ever
  // sees it.
  if (head.Matches(0, "OggS") || head.Matches(0, "OGGS")) return kDetectOgg;
  if (head.Matches(0, ".RMF")) return kDetectRealMedia;
  if (head.Matches(0, kEbmlMagic)) return ContainsMatroskaDocType(head) ? kDetectMatroska : kDetectUnknown;
  return std::nullopt;
}

// The -1 written before the start-code pass can still be overwritten by a weaker probe that
// matches and sets a sub-type.
DetectCode ProbeFamilies(const TLeadingBytes& bytes, int& subType) {
  if (const auto foreign = ForeignSignature(bytes.head)) return *foreign;
  for (const TProbeStrength strength : {TProbeStrength::Signature, TProbeStrength::Structure,
                                        TProbeStrength::StartCode, TProbeStrength::Fragment}) {
    // Below the structure walks, -1 tells that none of them recognised the file.
    if (strength == TProbeStrength::StartCode) subType = -1;
    for (const TMediaFamily& family : MediaFamilies())
      for (const TContainerProbe& probe : family.Probes)
        if (probe.strength == strength && probe.matches(bytes, subType)) return family.Detection;
  }
  return kDetectUnknown;
}

}  // namespace

DetectCode DetectContainerInBytes(std::span<const uint8_t> bytes, int* subType) {
  if (subType) *subType = 0;
  if (bytes.size() < kMinimumBytes) return kDetectUnknown;
  // Bytes past 2048 are ignored even when the caller passes more.
  const ByteView all(bytes.first(std::min(bytes.size(), kProbeBytes)));
  const ByteView head = all.Sub(0, std::min(all.size(), kSignatureBytes));
  int found = 0;
  const DetectCode code = ProbeFamilies({head, all}, found);
  if (subType) *subType = found;
  return code;
}

DetectCode DetectContainer(const std::filesystem::path& fileName, int* subType) {
  if (subType) *subType = 0;
  // A head that cannot be read counts as unknown.
  const auto head = ReadFileHead(fileName, kProbeBytes);
  if (!head) return kDetectUnknown;
  return DetectContainerInBytes(*head, subType);
}

// True only for the AVI code, not for any family sharing its join group.
bool IsAviFile(const std::filesystem::path& fileName) { return DetectContainer(fileName) == kDetectAvi; }

}  // namespace korvel
