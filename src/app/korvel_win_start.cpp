// What the window was started to open, from its own command line or handed over by a later start.
#include <QApplication>
#include <QTimer>

#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "base/start_request.h"
#include "controls/window_front.h"

namespace korvel {

namespace {

constexpr int kModalPollMs = 200;

}  // namespace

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
  show();
  BringToFront(*this);
  OpenWhenFree(arguments);
}

void TKorvelWin::OpenWhenFree(const std::vector<std::filesystem::path>& arguments) {
  // A question or a wizard that is up is answered first: a file opened under it would change
  // what it is about.
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(kModalPollMs, this, [this, arguments] { OpenWhenFree(arguments); });
    return;
  }
  OpenArguments(arguments);
}

}  // namespace korvel
