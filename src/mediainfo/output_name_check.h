#pragma once
// Whether an output's name tells what a join of these clips writes into it. Most engines write
// their sources' container whatever the name; a file named for another container would open in
// the wrong program, or in none.
#include <filesystem>
#include <string>

#include "mediainfo/media_info.h"

namespace korvel {

// "" when the extension (in any case) is one the written container uses: the clips' own output
// extension, any extension of a family with one sub-kind, or, for an engine that writes the
// container the name asks for, one it can write. Otherwise why not, ending in the extension
// to use. "" too when the clips' kind has no output extension to compare with.
std::string OutputNameProblem(const QdMediaInfo& clips, const std::filesystem::path& output);

}  // namespace korvel
