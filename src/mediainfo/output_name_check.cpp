/*
 * Compares an output path's extension, lower-cased, with the extension the clips' container is
 * written under, and builds the sentence a mismatch is reported with. A family with a single
 * sub-kind also accepts every extension it lists. An engine with a writesContainerNamed test
 * decides by the name itself.
 */
#include "mediainfo/output_name_check.h"

#include <algorithm>
#include <cctype>

#include "mediainfo/container_kind.h"
#include "mediainfo/media_families.h"

namespace korvel {
namespace {

std::string LowerExtension(const std::filesystem::path& output) {
  std::string extension = output.extension().string();
  // Drops the leading dot, so "Clip.MP4" gives "mp4".
  if (!extension.empty()) extension.erase(0, 1);
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool FamilyListsExtension(const TMediaFamily& family, const std::string& extension) {
  return std::ranges::any_of(family.Extensions, [&](std::string_view listed) {
    // Each listed entry has one leading character before an upper-case extension, so "mpg" matches
    // an entry whose tail is "MPG".
    return listed.size() == extension.size() + 1 &&
           std::equal(extension.begin(), extension.end(), listed.begin() + 1,
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  });
}

}  // namespace

std::string OutputNameProblem(const QdMediaInfo& clips, const std::filesystem::path& output) {
  const std::string own = KindExtension(clips.Kind, clips.SubKind);
  const std::string extension = LowerExtension(output);
  if (own.empty() || extension == own) return "";
  // Where one container has several names (.mpg and .vob), any of them tells it.
  const TMediaFamily* family = FamilyOfKind(clips.Kind);
  if (family && family->SubKinds.size() == 1 && FamilyListsExtension(*family, extension)) return "";

  const std::string name = KindName(clips.Kind, clips.SubKind);
  const std::string named = extension.empty() ? "with no extension" : "named ." + extension;
  const std::string advice = ": use ." + own;
  const TJoinEngine* engine = JoinEngineOf(clips.Kind, clips.SubKind);
  // Such an engine writes the container the name asks for, so only names it cannot write are
  // refused.
  if (engine && engine->writesContainerNamed) {
    if (engine->writesContainerNamed(output)) return "";
    return "the clips are " + name + "; this join writes no container " + named + advice;
  }
  return "the clips are " + name + "; the output would be " + name + " bytes " + named + advice;
}

}  // namespace korvel
