/*
 * Scans normalised arguments in order: a folder fills Folder only while it is still empty, and the
 * first path that is not a folder, even one that does not exist, becomes File and ends the scan.
 */
#include "base/start_request.h"

#include "base/path_normal.h"

namespace korvel {

namespace fs = std::filesystem;

TStartRequest StartRequest(std::span<const fs::path> arguments) {
  TStartRequest request;
  for (const fs::path& argument : arguments) {
    if (argument.empty()) continue;
    const fs::path path = NormalPath(argument);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      if (request.Folder.empty()) request.Folder = path;
    } else {
      request.File = path;
      request.Folder = path.parent_path();
      break;
    }
  }
  return request;
}

}  // namespace korvel
