/*
 * Looks things up in the families' list, which is the built list unless an override is in place. A
 * function-local static optional holds the override span. TMediaFamiliesOverride saves the
 * previous value and puts it back in its destructor, so overrides nest when they are destroyed in
 * reverse order. Every search is a linear scan in list order, so the first matching family wins.
 */
#include "mediainfo/media_families.h"

#include <algorithm>
#include <cctype>

namespace korvel {
namespace {

// Empty means no override, and then MediaFamilies answers the built list.
std::optional<std::span<const TMediaFamily>>& OverriddenFamilies() {
  static std::optional<std::span<const TMediaFamily>> families;
  return families;
}

const TMediaFamily* FindFamily(auto&& predicate) {
  const std::span<const TMediaFamily> families = MediaFamilies();
  const auto it = std::ranges::find_if(families, predicate);
  return it == families.end() ? nullptr : &*it;
}

// The first family with TakesUnclaimed; null when none has it.
const TMediaFamily* UnclaimedFilesFamily() {
  return FindFamily([](const TMediaFamily& family) { return family.TakesUnclaimed; });
}

}  // namespace

std::span<const TMediaFamily> MediaFamilies() {
  const auto& overridden = OverriddenFamilies();
  return overridden ? *overridden : BuiltMediaFamilies();
}

TMediaFamiliesOverride::TMediaFamiliesOverride(std::span<const TMediaFamily> families)
    : previous_(OverriddenFamilies()) {
  // A span does not own its elements, so the families passed in must outlive this override.
  OverriddenFamilies() = families;
}

TMediaFamiliesOverride::~TMediaFamiliesOverride() { OverriddenFamilies() = previous_; }

const TMediaFamily* FamilyOfKind(uint8_t kind) {
  return FindFamily([kind](const TMediaFamily& family) { return family.Kind == kind; });
}

// kDetectUnknown is kept out of the search because it is also the default Detection, so any family
// left at the default would match it; an unknown file goes straight to the unclaimed family.
const TMediaFamily* FamilyOfDetection(DetectCode code) {
  const TMediaFamily* claiming =
      code == kDetectUnknown ? nullptr
                             : FindFamily([code](const TMediaFamily& family) { return family.Detection == code; });
  return claiming ? claiming : UnclaimedFilesFamily();
}

const TMediaFamily* ComparingFamily(uint8_t kind) {
  const TMediaFamily* family = FamilyOfKind(kind);
  return family ? family : UnclaimedFilesFamily();
}

// Null when no family has the kind, the family has no JoinEngine, or JoinEngine returns null for
// the sub-kind.
const TJoinEngine* JoinEngineOf(uint8_t kind, uint8_t subKind) {
  const TMediaFamily* family = FamilyOfKind(kind);
  return family && family->JoinEngine ? family->JoinEngine(subKind) : nullptr;
}

// Each extension is followed by ';', including the last, for example ".AVI;.WMV;".
std::string MediaExtensionList() {
  std::string list;
  for (const TMediaFamily& family : MediaFamilies())
    for (const std::string_view extension : family.Extensions) (list += extension) += ';';
  return list;
}

// The extension runs from the last dot, keeping the dot, and is upper-cased to meet the stored
// form. "clip.tar.avi" tests ".AVI", and a name without a dot is refused.
bool HasMediaExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  for (const TMediaFamily& family : MediaFamilies())
    if (std::ranges::find(family.Extensions, extension) != family.Extensions.end()) return true;
  return false;
}

}  // namespace korvel
