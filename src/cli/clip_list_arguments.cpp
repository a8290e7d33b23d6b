/*
 * Fills a clip list from command-line clip texts or from a project file. The first problem is
 * written to err and its exit code is returned: 2 for text or a file that cannot be read, 1 for a
 * project without clips.
 */
#include "cli/clip_list_arguments.h"

#include <memory>
#include <optional>

#include "base/ini_file.h"
#include "cli/clip_argument.h"
#include "cli/commands.h"
#include "cli/media_report.h"
#include "project/project_file.h"

namespace korvel::cli {

// Clips added before a failing argument stay in the list.
int AddClipArguments(const std::vector<std::string>& texts, TClipList& list, std::ostream& err) {
  for (const std::string& text : texts) {
    const auto clip = ParseClipArgument(text);
    if (!clip) {
      err << "korvel-cli: not a clip: " << text << " (FILE or FILE@START-END with START before END)\n";
      return kExitUnreadable;
    }
    // A non-empty text from ReadError is the reason the file cannot be read.
    if (const std::string error = ReadError(clip->file); !error.empty()) {
      err << "korvel-cli: cannot read " << clip->file.string() << ": " << error << "\n";
      return kExitUnreadable;
    }
    auto item = std::make_unique<TClipItem>();
    item->SetFileName(clip->file);
    item->SetStartTime(clip->startMs);
    item->SetEndTime(clip->endMs);
    list.Add(std::move(item));
  }
  return kExitOk;
}

int AddProjectFileClips(const std::filesystem::path& project, TClipList& list, std::ostream& err) {
  const std::optional<IniFile> ini = IniFile::Load(project);
  if (!ini) {
    err << "korvel-cli: cannot read the project " << project.string() << "\n";
    return kExitUnreadable;
  }
  AddProjectClips(*ini, list);
  // Count covers the whole list, so clips the list already held hide a project that added none.
  if (list.Count() == 0) {
    err << "korvel-cli: the project " << project.string() << " holds no clip\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace korvel::cli
