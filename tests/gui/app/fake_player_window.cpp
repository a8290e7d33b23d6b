/*
 * Sets up and takes down the main window for desktop suites. MakeFakePlayerWindow builds it over a
 * fake player engine, ForgetEarlierRuns clears what a previous run saved, ShowRestored waits until
 * the window is active and has restored its work state, and CloseLeavingNothing empties and
 * unmarks the clip list before it destroys the window.
 */
#include "gui/app/fake_player_window.h"

#include <QSettings>
#include <QTest>

#include "app/korvel_win.h"
#include "project/clip_list.h"
#include "project/project_file.h"
#include "gui/app/browser_test_support.h"
#include "gui/player/fake_player_engine.h"
#include "gui/support/gui_test_main.h"

namespace korvel::test {

namespace fs = std::filesystem;

std::unique_ptr<TKorvelWin> MakeFakePlayerWindow(FakePlayerEngine** engine) {
  auto owned = std::make_unique<FakePlayerEngine>();
  // The raw pointer is taken before the move; it stays valid as long as the window, which owns the
  // engine, lives.
  if (engine) *engine = owned.get();
  return std::make_unique<TKorvelWin>(
      TKorvelWinSetup{.Engine = std::move(owned), .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
}

void ForgetEarlierRuns() {
  QSettings("Quendar", "Korvel").clear();
  std::error_code ignored;
  // The error_code overload keeps a missing work-state file from throwing; the result is ignored.
  fs::remove(DefaultWorkStatePath(), ignored);
}

void CloseLeavingNothing(std::unique_ptr<TKorvelWin>& window) {
  window->ClipList().Clear();
  window->ClipList().SetChanged(false);
  window.reset();
}

bool ShowRestored(TKorvelWin& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([&] { return window.Restored(); });
}

fs::path VideoFolderWithOneFile(const std::string& folder) {
  const fs::path place = TestUserFolders().Home() / "Videos" / folder;
  fs::create_directories(place);
  const fs::path file = place / "beach.avi";
  fs::copy_file(FixturePath("avi_xvid_mp3.avi"), file, fs::copy_options::overwrite_existing);
  return file;
}

}  // namespace korvel::test
