// What the window was started to open, from its own command line or handed over by a later start.
#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "base/start_request.h"

namespace korvel {

void TKorvelWin::OpenArguments(const std::vector<std::filesystem::path>& arguments) {
  const TStartRequest request = StartRequest(arguments);
  if (request.Folder.empty()) return;
  // The restored work state would otherwise replace what the user has just asked for.
  if (!restored_) {
    pendingStart_ = arguments;
    return;
  }
  if (request.File.empty()) {
    browser_->ShowFolder(request.Folder);
    return;
  }
  browser_->SelectFileInBrowser(request.File);
  OpenMediaFile(request.File);
}

void TKorvelWin::OpenFromLaterStart(const std::vector<std::filesystem::path>& arguments) {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  OpenArguments(arguments);
}

}  // namespace korvel
