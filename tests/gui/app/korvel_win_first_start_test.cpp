// A first start, with nothing open: the video says how to open a file, and a folder without media
// files says so, in the chosen language.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "gui/app/browser_test_support.h"
#include "gui/app/fake_player_window.h"
#include "gui/support/gui_test_main.h"
#include "player/preview_player.h"

namespace korvel::test {

namespace fs = std::filesystem;

// Each test starts with cleared settings and a fresh window with no media open.
class KorvelWinFirstStartTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;

  // The hint lies over the video area.
  QLabel* Hint() const { return window_->OpenHint(); }
  QLabel* EmptyNote() const { return window_->Browser().EmptyFolderNote(); }

private slots:
  void init() {
    // Clearing the settings makes every test a first start, with no remembered folder or language.
    QSettings("Quendar", "Korvel").clear();
    window_ = MakeFakePlayerWindow();
    QVERIFY(ShowRestored(*window_));
  }
  void cleanup() { window_.reset(); }

  void TheVideoSaysHowToOpenAFileWhileNoneIsOpen() {
    QVERIFY(Hint()->isVisible());
    QCOMPARE(Hint()->textFormat(), Qt::PlainText);
    const QString text = Hint()->text();
    for (const char* way :
         {"double-click it in the file list", "drop it here", "File > Open Media File", "Open With > Korvel"})
      QVERIFY2(text.contains(way), way);
    // The hint covers exactly the video area's viewport.
    QCOMPARE(Hint()->geometry(), window_->VideoArea()->viewport()->rect());

    const fs::path file = VideoFolderWithOneFile("first");
    QVERIFY(window_->OpenMediaFile(file));
    QVERIFY(!Hint()->isVisible());
    // Closing the media brings the hint back.
    window_->Actions().Get(TKorvelCommand::CloseMedia)->trigger();
    QVERIFY(Hint()->isVisible());
    fs::remove_all(file.parent_path());
  }

  void TheHintSpeaksTheChosenLanguage() {
    // The language is found by its shown name; the hint changes at once, with no restart.
    for (QAction* language : window_->Menu(TKorvelMenu::Language)->actions())
      if (language->text().contains(QString::fromUtf8("日本語"))) language->trigger();
    QVERIFY(Hint()->text().contains(QString::fromUtf8("ダブルクリック")));
  }

  void AFolderWithoutMediaFilesSaysSo() {
    // The folder lies under the test user's Videos folder.
    const fs::path empty = TestUserFolders().Home() / "Videos" / "empty";
    fs::create_directories(empty);
    // A file that is not media, so the folder is not empty but still holds no media files.
    WriteText(empty / "notes.txt", "not a film");
    window_->Browser().ShowFolder(empty);
    // QTRY waits because the note may not show at once.
    QTRY_VERIFY(EmptyNote()->isVisible());
    QCOMPARE(EmptyNote()->text(), QString("This folder holds no media files."));
    QCOMPARE(EmptyNote()->textFormat(), Qt::PlainText);
    // A media file copied in by another program ends it.
    fs::copy_file(FixturePath("avi_xvid_mp3.avi"), empty / "beach.avi");
    QTRY_VERIFY(!EmptyNote()->isVisible());
    fs::remove_all(empty);
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinFirstStartTest)
#include "korvel_win_first_start_test.moc"
