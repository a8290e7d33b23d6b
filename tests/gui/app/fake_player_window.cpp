#include "gui/app/fake_player_window.h"

#include <QTest>

#include "app/korvel_win.h"
#include "gui/app/browser_test_support.h"
#include "gui/player/fake_player_engine.h"
#include "gui/support/gui_test_main.h"

namespace korvel::test {

namespace fs = std::filesystem;

std::unique_ptr<TKorvelWin> MakeFakePlayerWindow() {
  return std::make_unique<TKorvelWin>(
      TKorvelWinSetup{.Engine = std::make_unique<FakePlayerEngine>(), .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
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
