// The main window in the gallery of scripts/screenshot, with a file of a folder of fixtures open
// in the player, clips taken from it and a selection marked further on: a program stream, and a
// portrait phone video; and as a first start shows it.
#include <QAction>
#include <QTimer>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "gui/app/browser_test_support.h"
#include "gui/gallery/gallery.h"
#include "player/mpv_player_engine.h"
#include "player/preview_player.h"

namespace korvel::test {

namespace {

struct OpenedFile {
  const char* fixture;
  std::vector<std::pair<double, double>> clips;  // seconds
  std::pair<double, double> selection;
  double position;
};

// The window with a file of the fixture folder open, clips taken from it, and a selection marked
// further on.
std::unique_ptr<QWidget> WindowWith(const OpenedFile& opened, const std::function<void()>& ready) {
  // The folder is there before the window, so that the browser shows it under the user's videos.
  const std::filesystem::path file = GalleryFixtureFolder() / opened.fixture;
  std::error_code ignored;
  std::filesystem::copy_file(FixturePath(opened.fixture), file, std::filesystem::copy_options::skip_existing, ignored);
  auto window = std::make_unique<TKorvelWin>(
      TKorvelWinSetup{.Engine = std::make_unique<MpvPlayerEngine>(MpvPlayerEngine::Options{.audioOutput = "null"}),
                      .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
  window->setWindowState(Qt::WindowNoState);
  window->resize(1100, 720);
  TKorvelWin* shown = window.get();
  // Once the work state is back, the file is opened and marked.
  QTimer::singleShot(300, shown, [shown, ready, file, opened] {
    shown->Player().AutoPlay = false;
    shown->Browser().SelectFileInBrowser(file);
    if (shown->OpenMediaFile(file)) {
      for (const auto& [start, end] : opened.clips) {
        shown->Player().SetSelection(start, end);
        shown->Actions().Get(TKorvelCommand::AddClip)->trigger();
      }
      shown->Player().SetSelection(opened.selection.first, opened.selection.second);
      shown->Player().SetPosition(opened.position);
    }
    QTimer::singleShot(1500, shown, [shown, ready] {
      shown->Player().UpdatePosition();
      ready();
    });
  });
  return window;
}

std::unique_ptr<QWidget> MainWindow(const std::function<void()>& ready) {
  return WindowWith({"ps_mpeg2_long.mpg", {{0.5, 1.5}, {1.8, 2.9}, {3.1, 3.9}}, {4.2, 5.6}, 4.6}, ready);
}

// A phone's portrait video: stored landscape with a quarter turn to show it upright.
std::unique_ptr<QWidget> PortraitWindow(const std::function<void()>& ready) {
  return WindowWith({"phone_hevc_rotate90.mov", {{0.2, 0.8}, {1.0, 1.4}}, {1.5, 1.9}, 1.6}, ready);
}

// A first start: nothing open, and the browser on a folder without media files.
std::unique_ptr<QWidget> FirstStartWindow(const std::function<void()>& ready) {
  const std::filesystem::path empty = GalleryFixtureFolder().parent_path() / "Empty";
  std::filesystem::create_directories(empty);
  auto window = std::make_unique<TKorvelWin>(
      TKorvelWinSetup{.Engine = std::make_unique<MpvPlayerEngine>(MpvPlayerEngine::Options{.audioOutput = "null"}),
                      .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
  window->setWindowState(Qt::WindowNoState);
  window->resize(1100, 720);
  window->OpenArguments({empty});
  TKorvelWin* shown = window.get();
  QTimer::singleShot(500, shown, [ready] { ready(); });
  return window;
}

}  // namespace

KORVEL_GALLERY_WINDOW({"first-start", "the main window with nothing open, on a folder without media files", 10,
                       FirstStartWindow});
KORVEL_GALLERY_WINDOW({"main", "the main window with a file open, three clips and a selection", 100, MainWindow});
KORVEL_GALLERY_WINDOW({"portrait", "the main window with a portrait phone video open and two clips", 90, PortraitWindow});

}  // namespace korvel::test
