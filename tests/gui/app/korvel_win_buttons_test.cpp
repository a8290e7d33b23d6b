// The window's picture buttons as a person uses them: the project panel's New, Open, Save and
// Produce, the zoom buttons that act as they go down, and the play buttons after playing failed.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/clip_panel.h"
#include "app/korvel_win.h"
#include "app/play_controls.h"
#include "app/play_strip.h"
#include "app/project_panel.h"
#include "app/wizards/pdce_wizard.h"
#include "controls/movie_time_bar.h"
#include "gui/app/fake_player_window.h"
#include "gui/player/fake_player_engine.h"
#include "gui/support/gui_test_main.h"
#include "gui/support/modal_answer.h"
#include "player/preview_player.h"
#include "project/clip_list.h"
#include "project/project_commands.h"
#include "project/project_file.h"

namespace korvel::test {

namespace fs = std::filesystem;

class KorvelWinButtonsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;
  FakePlayerEngine* engine_ = nullptr;
  fs::path file_;

  TProjectPanel& Panel() const { return *window_->ProjectPanel(); }
  TPlayStrip& Strip() const { return *window_->PlayStrip(); }
  int Tick() const { return window_->ClipPanel()->MovieTimeBar()->TickTimeSec(); }

  // The file open in the player and taken whole as a clip with the strip's button.
  void AddClipOfTheFile() {
    QVERIFY(window_->OpenMediaFile(file_));
    window_->Player().Pause();
    QTest::mouseClick(Strip().BtnAddClip, Qt::LeftButton);
  }

private slots:
  void init() {
    ForgetEarlierRuns();
    file_ = VideoFolderWithOneFile("buttons");
    window_ = MakeFakePlayerWindow(&engine_);
    QVERIFY(ShowRestored(*window_));
  }
  void cleanup() {
    CloseLeavingNothing(window_);
    fs::remove_all(file_.parent_path());
  }

  void SaveAndProduceWaitForClipsAndUnsavedChanges() {
    QVERIFY(Panel().BtnNewProject->isEnabled());
    QVERIFY(Panel().BtnOpenProject->isEnabled());
    QVERIFY(!Panel().BtnSaveProject->isEnabled());
    QVERIFY(!Panel().BtnProduceMda->isEnabled());
    AddClipOfTheFile();
    QCOMPARE(window_->ClipList().Count(), 1);
    QVERIFY(Panel().BtnSaveProject->isEnabled());
    QVERIFY(Panel().BtnProduceMda->isEnabled());
    // The buttons say what the menu items say.
    for (const auto& [button, command] : {std::pair{Panel().BtnSaveProject, TKorvelCommand::SaveProject},
                                          std::pair{Panel().BtnProduceMda, TKorvelCommand::Produce}}) {
      QVERIFY(!button->toolTip().isEmpty());
      QCOMPARE(button->toolTip(), window_->Actions().Get(command)->toolTip());
    }
  }

  void SaveNewAndOpenRunTheProjectCommands() {
    AddClipOfTheFile();
    const fs::path project = file_.parent_path() / "trip.korvelproj";
    int asked = 0;
    window_->ProjectCommands().ChooseFile = [&](const TFileDialogRequest&) {
      ++asked;
      return project;
    };

    QTest::mouseClick(Panel().BtnSaveProject, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(fs::exists(project));
    QVERIFY(!Panel().BtnSaveProject->isEnabled());
    QCOMPARE(Panel().LblProjectName->text(), QString("trip"));

    QTest::mouseClick(Panel().BtnNewProject, Qt::LeftButton);
    QCOMPARE(window_->ClipList().Count(), 0);
    QVERIFY(!Panel().BtnProduceMda->isEnabled());
    QVERIFY(Panel().LblProjectName->text() != QString("trip"));

    QTest::mouseClick(Panel().BtnOpenProject, Qt::LeftButton);
    QCOMPARE(asked, 2);
    QCOMPARE(window_->ClipList().Count(), 1);
    QCOMPARE(window_->ClipList().Get(0)->FileName(), file_);
    QCOMPARE(Panel().LblProjectName->text(), QString("trip"));
    QVERIFY(!Panel().BtnSaveProject->isEnabled());
  }

  void ProduceOpensTheProduceWizard() {
    AddClipOfTheFile();
    bool wizardShown = false;
    const ModalAnswer close([&](QWidget& modal) {
      wizardShown = qobject_cast<TPdceWizardW*>(&modal) != nullptr;
      modal.close();
    });
    QTest::mouseClick(Panel().BtnProduceMda, Qt::LeftButton);
    QVERIFY(close.Answered());
    QVERIFY(wizardShown);
  }

  // Zooming steps through the scale once per press, as the button goes down; Fit acts on the
  // click like any other button.
  void ZoomInAndOutActAsTheButtonGoesDown_data() {
    QTest::addColumn<bool>("zoomIn");
    QTest::newRow("zoom in") << true;
    QTest::newRow("zoom out") << false;
  }
  void ZoomInAndOutActAsTheButtonGoesDown() {
    QFETCH(bool, zoomIn);
    AddClipOfTheFile();
    window_->resize(1000, 700);
    // Without the browser the strip is wide enough for the zoom buttons beside the group.
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    QAbstractButton* button = zoomIn ? Strip().BtnZoomIn : Strip().BtnZoomOut;
    QTRY_VERIFY(button->isVisible());
    const int fitted = Tick();
    QTest::mousePress(button, Qt::LeftButton);
    const int pressed = Tick();
    QVERIFY2(zoomIn ? pressed < fitted : pressed > fitted, qPrintable(QString("%1 -> %2").arg(fitted).arg(pressed)));
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(Tick(), pressed);

    QTest::mousePress(Strip().BtnZoomFit, Qt::LeftButton);
    QCOMPARE(Tick(), pressed);
    QTest::mouseRelease(Strip().BtnZoomFit, Qt::LeftButton);
    QCOMPARE(Tick(), fitted);
  }

  // A file that fails while it plays leaves the player stopped: the strip offers Play again
  // instead of claiming to play.
  void PlayingThatFailsShowsThePlayerStopped() {
    QVERIFY(window_->OpenMediaFile(file_));
    window_->Player().Pause();
    QTest::mouseClick(Strip().BtnPlay, Qt::LeftButton);
    QVERIFY(window_->Player().IsPlaying());
    QVERIFY(Strip().PlayStateMsg->text().endsWith("Playing..."));

    engine_->FailPlaying();
    QCOMPARE(window_->Player().State(), kPlayerStopped);
    QCOMPARE(Strip().PlayStateMsg->text(), QString("beach.avi : Stopped"));
    QVERIFY(Strip().BtnPlay->isEnabled());
    QVERIFY(!Strip().BtnPause->isEnabled());
    QVERIFY(!window_->PlayControls().PlayPosTimer().isActive());
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinButtonsTest)
#include "korvel_win_buttons_test.moc"
