/*
 * Joins the media browser to the main window. TKorvelBrowserHost answers the browser's requests by
 * passing them on to the window, its player and its clip list. PlaceBrowser builds the browser
 * with the window's file-list actions and gives it back its widths and folder from the settings.
 * StoreBrowserState writes them back.
 */
#include "app/korvel_browser_host.h"

#include <QLayout>
#include <QScrollArea>

#include "app/korvel_win.h"
#include "controls/j_dir_tree2.h"
#include "player/preview_player.h"
#include "project/clip_list.h"
#include "project/project_commands.h"

namespace korvel {

QWidget* TKorvelBrowserHost::QuestionOwner() { return &window_; }

std::optional<TDlgPlacement> TKorvelBrowserHost::QuestionPlacement() {
  return window_.PlaceQuestion(TQuestionPlace::AtPointerBesideBrowser);
}

TClipList& TKorvelBrowserHost::ClipList() { return window_.ClipList(); }

std::filesystem::path TKorvelBrowserHost::PlayerFile() { return window_.Player().FileName(); }

void TKorvelBrowserHost::PausePlayer() { window_.Player().Pause(); }

// Besides closing the player's file, this clears the clip list's current entry.
void TKorvelBrowserHost::CloseMedia() {
  window_.Player().CloseFile();
  window_.ClipList().SetCurrent(nullptr);
}

void TKorvelBrowserHost::OpenMediaFile(const std::filesystem::path& file) { window_.OpenMediaFile(file); }

bool TKorvelBrowserHost::StartNewProject() {
  // The list holds clips here; it is empty afterwards only when the user did not cancel.
  window_.ProjectCommands().NewCommand();
  // With three clips, for example, a cancelled prompt leaves Count() at 3, and the answer is
  // false.
  return window_.ClipList().Count() == 0;
}

TMediaBrowser* PlaceBrowser(TKorvelWin& window, IMediaBrowserHost& host, int colourIndex) {
  using enum TKorvelCommand;
  const TKorvelActions& actions = window.Actions();
  const TBrowserActions browserActions{
      .Open = actions.Get(OpenFile),
      .Delete = actions.Get(DeleteFile),
      .Reconstruct = actions.Get(ReconstructMediaFile),
      .Refresh = actions.Get(RefreshFileList),
      .Colours = {actions.Get(BackgroundBlack), actions.Get(BackgroundWhite), actions.Get(BackgroundLightGrey),
                  actions.Get(BackgroundSilver), actions.Get(BackgroundDarkGray)}};
  // The parent is null here; adding the browser to the place's layout on the next lines makes the
  // place its parent.
  auto* browser = new TMediaBrowser(host, nullptr, BuiltEngines(), &browserActions);
  browser->setObjectName("MediaBrowser");
  window.BrowserPlace()->layout()->addWidget(browser);
  // Both the scroll area and its viewport, since the viewport is the widget under the pointer
  // inside the area.
  browser->AcceptDropsOn(window.VideoArea());
  browser->AcceptDropsOn(window.VideoArea()->viewport());
  browser->SetColourIndex(colourIndex);
  const ProgramSettings& settings = window.Settings();
  // Every column keeps the width the user gave it, from one run to the next.
  browser->SetColumnWidths(
      {.Name = settings.NameColumnWidth, .Size = settings.SizeColumnWidth, .Date = settings.DateColumnWidth});
  browser->Init(settings.CurrentDirectory);
  return browser;
}

void StoreBrowserState(const TMediaBrowser& browser, ProgramSettings& settings) {
  const TMediaBrowser::TColumnWidths columns = browser.ColumnWidths();
  settings.NameColumnWidth = columns.Name;
  settings.SizeColumnWidth = columns.Size;
  settings.DateColumnWidth = columns.Date;
  // The folder is taken from the tree's current path, so a folder the user changed to during this
  // run is the one kept.
  settings.CurrentDirectory = browser.Tree()->CurrentPath();
}

}  // namespace korvel
