#pragma once
// The clip lists the commands take: clips named on the command line, or a project's.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "project/clip_list.h"

namespace korvel::cli {

// Adds one clip per argument (FILE or FILE@START-END); on the first bad or unreadable one,
// says why on err and returns the exit code, else kExitOk.
int AddClipArguments(const std::vector<std::string>& texts, TClipList& list, std::ostream& err);

// Adds the project's clips; says why on err and returns the exit code when the project cannot
// be read or holds no clip, else kExitOk.
int AddProjectFileClips(const std::filesystem::path& project, TClipList& list, std::ostream& err);

}  // namespace korvel::cli
