// The window's keys as a person presses them: Space plays and pauses, I and O mark, A adds the
// clip, F5 reads the folder again; each key shows in its menu, and none of them acts while the
// browser's rename editor takes the typing.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "controls/j_dir_tree2.h"
#include "gui/app/browser_test_support.h"
#include "gui/app/fake_player_window.h"
#include "gui/support/gui_test_main.h"
#include "player/preview_player.h"
#include "project/clip_list.h"

namespace korvel::test {

namespace fs = std::filesystem;

class KorvelWinKeysTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;
  fs::path folder_;
  fs::path file_;

  QTreeWidget* List() const { return window_->Browser().FileList(); }
  QAction* Action(TKorvelCommand command) const { return window_->Actions().Get(command); }
  // A key pressed where the focus is, as the keyboard sends it.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  }
  // The file open and paused at seconds, the focus on the video.
  void PausedAt(double seconds) {
    QVERIFY(window_->OpenMediaFile(file_));
    window_->Player().Pause();
    QVERIFY(window_->Player().SetPosition(seconds));
    window_->VideoArea()->setFocus();
    QTRY_VERIFY(window_->VideoArea()->hasFocus());
  }

private slots:
  void init() {
    QSettings("Quendar", "Korvel").clear();
    file_ = VideoFolderWithOneFile("keys");
    folder_ = file_.parent_path();
    window_ = MakeFakePlayerWindow();
    QVERIFY(ShowRestored(*window_));
    window_->Browser().SelectFileInBrowser(file_);
  }
  void cleanup() {
    window_->ClipList().Clear();
    window_->ClipList().SetChanged(false);
    window_.reset();
    fs::remove_all(folder_);
  }

  void SpacePlaysAndPausesWhereverTheFocusIs() {
    PausedAt(0.4);
    Press(Qt::Key_Space);
    QVERIFY(window_->Player().IsPlaying());
    List()->setFocus();
    Press(Qt::Key_Space);
    QCOMPARE(window_->Player().State(), kPlayerPaused);
  }

  void IAndOMarkTheSelectionAndATakesItAsAClip() {
    PausedAt(0.4);
    Press(Qt::Key_I);
    QCOMPARE(window_->Player().SelStart(), 0.4);
    QVERIFY(window_->Player().SetPosition(1.2));
    Press(Qt::Key_O);
    QCOMPARE(window_->Player().SelEnd(), 1.2);
    Press(Qt::Key_A);
    QCOMPARE(window_->ClipList().Count(), 1);
    // The old marking keys still mark.
    QVERIFY(window_->Player().SetPosition(0.8));
    Press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(window_->Player().SelStart(), 0.8);
  }

  void F5ReadsTheFolderAgainAtOnce() {
    List()->setFocus();
    fs::copy_file(file_, folder_ / "added.avi");
    // No event is handled in between: only the key can have brought the file.
    Press(Qt::Key_F5);
    QCOMPARE(List()->topLevelItemCount(), 2);
    QCOMPARE(TJDirTree2::ItemPath(List()->currentItem()), file_);
  }

  void EveryKeyShowsInAMenuItem() {
    std::vector<QMenu*> menus{window_->Browser().FilePopup()};
    for (const TKorvelMenu which : {TKorvelMenu::File, TKorvelMenu::Play, TKorvelMenu::Clip, TKorvelMenu::View,
                                    TKorvelMenu::Tools, TKorvelMenu::Options, TKorvelMenu::Help})
      menus.push_back(window_->Menu(which));
    for (int i = 0; i < kKorvelCommandCount; ++i) {
      QAction* action = Action(static_cast<TKorvelCommand>(i));
      if (action->shortcut().isEmpty()) continue;
      bool shown = false;
      for (const QMenu* menu : menus) shown = shown || menu->actions().contains(action);
      QVERIFY2(shown, qPrintable(action->text() + " has a key but no menu item"));
    }
    QCOMPARE(Action(TKorvelCommand::AddClip)->shortcut(), QKeySequence(Qt::Key_A));
    QCOMPARE(Action(TKorvelCommand::Play)->shortcut(), QKeySequence(Qt::Key_Space));
    QCOMPARE(Action(TKorvelCommand::SetSelStart)->shortcut(), QKeySequence(Qt::Key_I));
    QCOMPARE(Action(TKorvelCommand::RefreshFileList)->shortcut(), QKeySequence(Qt::Key_F5));
  }

  void NoKeyActsWhileTheRenameEditorHasTheFocus() {
    PausedAt(0.4);
    QVERIFY(window_->Player().MarkSelStart());
    List()->setFocus();
    Press(Qt::Key_F2);
    auto* editor = List()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    editor->selectAll();
    fs::copy_file(file_, folder_ / "added.avi");
    for (const int key : {Qt::Key_Space, Qt::Key_I, Qt::Key_O, Qt::Key_A, Qt::Key_F5}) Press(key);
    QCOMPARE(editor->text(), QString(" ioa"));
    QCOMPARE(window_->Player().State(), kPlayerPaused);
    QCOMPARE(window_->Player().SelStart(), 0.4);
    QCOMPARE(window_->ClipList().Count(), 0);
    QCOMPARE(List()->topLevelItemCount(), 1);
    Press(Qt::Key_Escape);
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinKeysTest)
#include "korvel_win_keys_test.moc"
