#pragma once
// The browser in the main window: what of the window it works with, and its place there.
#include "app/media_browser.h"
#include "base/program_settings.h"

namespace korvel {

class TKorvelWin;

class TKorvelBrowserHost final : public IMediaBrowserHost {
public:
  explicit TKorvelBrowserHost(TKorvelWin& window) : window_(window) {}

  QWidget* QuestionOwner() override;
  std::optional<TDlgPlacement> QuestionPlacement() override;
  TClipList& ClipList() override;
  std::filesystem::path PlayerFile() override;
  void PausePlayer() override;
  void CloseMedia() override;
  void OpenMediaFile(const std::filesystem::path& file) override;
  bool StartNewProject() override;

private:
  TKorvelWin& window_;
};

// Makes the browser in the window's browser place with the window's file list commands, lets
// the video area take files dragged from it, and shows the folder and the column widths of the
// last run (the user's videos the first time).
TMediaBrowser* PlaceBrowser(TKorvelWin& window, IMediaBrowserHost& host, int colourIndex);
// Keeps the browser's folder and column widths in settings for the next run.
void StoreBrowserState(const TMediaBrowser& browser, ProgramSettings& settings);

}  // namespace korvel
