/*
 * Builds the wizards' summary lines from language strings; each block ends with an empty line, so
 * blocks can be appended one after another into a page or a log head.
 */
#include "produce/wizard_summary.h"

#include <filesystem>

#include "base/time_text.h"
#include "lang/lang.h"
#include "mediainfo/container_kind.h"
#include "produce/display_path.h"
#include "project/clip_list.h"

namespace korvel {
namespace {

// "<label> : <value>"
std::string Labelled(const std::string& label, const std::string& value) { return label + " :" + " " + value; }

}  // namespace

std::string ProduceModeText() { return LangJoin(LangStr("Korvel1", "Produce"), LangStr("Korvel1", "WithoutReEnc")); }

std::string ReconstructModeText() {
  return LangStr("Base", "Media") + " " + LangStr("Base", "File") + " " + LangStr("Korvel2", "Reconstruction");
}

std::vector<std::string> ModeLines(const std::string& mode, uint8_t kind, uint8_t subKind) {
  return {Labelled(LangStr("Base", "Mode"), mode), "",
          Labelled(LangStr("Base", "Media") + " " + LangStr("Base", "Format"), KindName(kind, subKind)), ""};
}

std::vector<std::string> PathLines(const std::string& word, const std::string& displayPath) {
  const std::string folder = DisplayFolder(displayPath);
  // DisplayFolder's result must be a prefix of displayPath: the file line is whatever follows the
  // folder's length.
  return {Labelled(word + " " + LangStr("Base", "Path"), folder),
          Labelled(word + " " + LangStr("Base", "File"), displayPath.substr(folder.size())), ""};
}

std::vector<std::string> ClipSummaryLines(const TClipList& clips) {
  // The count and total duration come first, then one line per clip in list order.
  std::vector<std::string> lines{Labelled(LangStr("Korvel1", "Clip"), std::to_string(clips.Count())),
                                 Labelled(LangStr("Base", "Duration"), TimeToText(clips.TotalDuration())), ""};
  for (int32_t i = 0; i < clips.Count(); ++i) {
    const TClipItem& clip = *clips.Get(i);
    // Clips are numbered from 1 for the reader, while Get takes indexes from 0.
    lines.push_back(LangStr("Korvel1", "Clip") + " " + std::to_string(i + 1) + " : " + DurationToText(clip.Duration()) +
                    " (" + TimeToText(clip.StartTime()) + " - " + TimeToText(clip.EndTime()) + ")  " +
                    clip.FileName().filename().string());
  }
  lines.push_back("");
  return lines;
}

std::vector<std::string> LeftOutLines(const std::vector<std::string>& leftOut) {
  // An empty list gives no lines at all, not even the blank separator, so the summary shows no
  // empty block.
  if (leftOut.empty()) return {};
  std::vector<std::string> lines{LangStr("Base", "LeftOut")};
  for (const std::string& stream : leftOut) lines.push_back("  " + stream);
  lines.push_back("");
  return lines;
}

}  // namespace korvel
