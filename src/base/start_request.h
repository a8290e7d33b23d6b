#pragma once
// What the program's command line (or a second start's, handed over) asks the window to show:
// one media file in the player, or else one folder in the browser.
#include <filesystem>
#include <span>

namespace korvel {

struct TStartRequest {
  // The folder the browser shows: the file's own folder when a file is named.
  std::filesystem::path Folder;
  // The file the player opens; empty when only folders were named.
  std::filesystem::path File;
};

// The first argument that is not a folder is the file to play; the player holds one file, so
// the others are left. Without a file, the first folder is shown. Arguments are made absolute
// against the current folder, which is the one they were typed in only in the starting process.
TStartRequest StartRequest(std::span<const std::filesystem::path> arguments);

}  // namespace korvel
