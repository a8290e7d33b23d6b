// The window's dialogs, wizards and questions: they read in the window's own font, not the
// desktop's, and one that comes up while the window is minimized brings the window back and
// belongs to it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/korvel_win.h"
#include "app/play_strip.h"
#include "app/wizards/pdce_wizard.h"
#include "controls/my_msg_box_win.h"
#include "gui/app/fake_player_window.h"
#include "gui/player/fake_player_engine.h"
#include "gui/support/gui_test_main.h"
#include "gui/support/modal_answer.h"
#include "player/preview_player.h"
#include "project/clip_list.h"
#include "project/project_file.h"

namespace korvel::test {

namespace fs = std::filesystem;

namespace {

// A desktop font the program would never choose for itself.
const QFont kDesktopFont("Serif", 15);

}  // namespace

class KorvelWinDialogsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;
  FakePlayerEngine* engine_ = nullptr;
  fs::path file_;
  QFont startFont_;

  QAction* Action(TKorvelCommand command) const { return window_->Actions().Get(command); }

  void AddClipOfTheFile() {
    QVERIFY(window_->OpenMediaFile(file_));
    window_->Player().Pause();
    QTest::mouseClick(window_->PlayStrip()->BtnAddClip, Qt::LeftButton);
    QCOMPARE(window_->ClipList().Count(), 1);
  }

  // Minimizes the window as the desktop does: it is no longer the active window.
  void Minimize() {
    window_->showMinimized();
    QTRY_VERIFY(window_->isMinimized());
    QApplication::setActiveWindow(nullptr);
  }

private slots:
  void initTestCase() { startFont_ = QApplication::font(); }
  void init() {
    ForgetEarlierRuns();
    QApplication::setFont(kDesktopFont);
    file_ = VideoFolderWithOneFile("dialogs");
    window_ = MakeFakePlayerWindow(&engine_);
    QVERIFY(ShowRestored(*window_));
  }
  void cleanup() {
    CloseLeavingNothing(window_);
    fs::remove_all(file_.parent_path());
    QApplication::setFont(startFont_);
  }

  void EveryDialogReadsInTheWindowsFont_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("withClip");  // the command needs a clip in the list
    QTest::addColumn<QString>("kind");
    QTest::newRow("open project") << int(TKorvelCommand::OpenProject) << false << "QFileDialog";
    QTest::newRow("open media file") << int(TKorvelCommand::OpenMediaFile) << false << "QFileDialog";
    QTest::newRow("produce wizard") << int(TKorvelCommand::Produce) << true << "korvel::TPdceWizardW";
    QTest::newRow("question") << int(TKorvelCommand::ClearClipList) << true << "korvel::TMyMsgBoxWin";
  }
  void EveryDialogReadsInTheWindowsFont() {
    QFETCH(int, command);
    QFETCH(bool, withClip);
    QFETCH(QString, kind);
    if (withClip) AddClipOfTheFile();
    QVERIFY(window_->font() != kDesktopFont);
    QString shownKind;
    QFont shownFont;
    const ModalAnswer close([&](QWidget& modal) {
      shownKind = modal.metaObject()->className();
      shownFont = modal.font();
      QTest::keyClick(&modal, Qt::Key_Escape);
    });
    Action(static_cast<TKorvelCommand>(command))->trigger();
    QVERIFY(close.Answered());
    QCOMPARE(shownKind, kind);
    QCOMPARE(shownFont, window_->font());
  }

  // The notice of a file that cannot be played is the system box, over whichever window is
  // active; the clip list's question is the program's own box, over the window.
  void AQuestionWhileMinimizedRestoresTheWindowAndBelongsToIt_data() {
    QTest::addColumn<bool>("systemBox");
    QTest::newRow("system notice") << true;
    QTest::newRow("own question") << false;
  }
  void AQuestionWhileMinimizedRestoresTheWindowAndBelongsToIt() {
    QFETCH(bool, systemBox);
    AddClipOfTheFile();
    Minimize();
    bool restored = false;
    QWidget* owner = nullptr;
    QString kind;
    const ModalAnswer close([&](QWidget& modal) {
      restored = !window_->isMinimized();
      owner = modal.parentWidget();
      kind = modal.metaObject()->className();
      QTest::keyClick(&modal, Qt::Key_Escape);
    });
    if (systemBox) {
      engine_->media_.opens = false;
      window_->Player().ErrorBox = true;
      QVERIFY(!window_->OpenMediaFile(file_));
    } else {
      Action(TKorvelCommand::ClearClipList)->trigger();
    }
    QVERIFY(close.Answered());
    QCOMPARE(kind, systemBox ? QString("QMessageBox") : QString("korvel::TMyMsgBoxWin"));
    QVERIFY(restored);
    QCOMPARE(owner, window_.get());
    // The window comes back as it was: still holding its clip.
    QCOMPARE(window_->ClipList().Count(), 1);
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinDialogsTest)
#include "korvel_win_dialogs_test.moc"
