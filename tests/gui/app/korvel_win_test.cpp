// The main window as a person meets it: a first start, the previous run's work state coming
// back, the save question when closing, and which keys act where.
#include "app/korvel_win.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/clip_panel.h"
#include "app/media_browser.h"
#include "app/play_controls.h"
#include "app/play_strip.h"
#include "app/wizards/pdce_wizard.h"
#include "base/file_read.h"
#include "controls/movie_time_bar.h"
#include "controls/my_msg_box_win.h"
#include "gui/support/gui_test_main.h"
#include "gui/support/modal_answer.h"
#include "gui/wizards/wizard_driver.h"
#include "player/mpv_player_engine.h"
#include "player/preview_player.h"
#include "project/clip_list.h"
#include "project/project_file.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel::test {

namespace {

namespace fs = std::filesystem;

// The clip file for the seeded work state, and the name the player is expected to hold once that
// state comes back.
const fs::path kFixture = fs::path(KORVEL_FIXTURE_DIR) / "player_colours.avi";

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A work state of an untitled list with unsaved changes: two clips of the file and, between
// them, one whose start equals its end, which no project may hold.
void SeedWorkState(const fs::path& source = kFixture) {
  // The same path that init removes, so only a seeding test starts with a work state.
  const fs::path path = DefaultWorkStatePath();
  // The folder is made first, because a first run may have none.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  const std::string file = source.string();
  // Times are in milliseconds: the clips run 500–1500, 2000–2000 and 2000–3000 of a 4000 ms file,
  // Changed=1 marks unsaved work and the empty PjFileName leaves the list untitled.
  out << "[Clip]\nClipCount=3\n"
      << "[Clip0]\nFileName=" << file << "\nTotalTime=4000\nStartTime=500\nEndTime=1500\n"
      << "[Clip1]\nFileName=" << file << "\nTotalTime=4000\nStartTime=2000\nEndTime=2000\n"
      << "[Clip2]\nFileName=" << file << "\nTotalTime=4000\nStartTime=2000\nEndTime=3000\n"
      << "[Temp]\nChanged=1\nPjFileName=\n";
}

// Sends a desktop file manager's drop of files onto target.
void DropFiles(QWidget* target, const QList<QUrl>& urls) {
  // The data lives on the stack and outlives both events, because sendEvent delivers each one
  // before returning.
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  // The enter is sent before the drop, in the order a real drag delivers them.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// The real program, on the offscreen platform, in this suite's user folders.
std::unique_ptr<QProcess> StartProgram() {
  auto program = std::make_unique<QProcess>();
  // The test's own environment is copied, so the runtime and user folders stay this suite's; only
  // the platform is switched to offscreen.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program->setProcessEnvironment(environment);
  program->start(QStringLiteral(KORVEL_PROGRAM_PATH), {});
  return program;
}

}  // namespace

// Each test shows a window on the real player engine with its sound sent to a null output; init
// removes the saved work state and settings first, and cleanup destroys the window.
class KorvelWinTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;

  // The window as the program shows it, once the work state has come back.
  void ShowWindow() {
    window_ = std::make_unique<TKorvelWin>(
        TKorvelWinSetup{.Engine = std::make_unique<MpvPlayerEngine>(MpvPlayerEngine::Options{.audioOutput = "null"}),
                        .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
    window_->Player().ErrorBox = false;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The window reports Restored once the saved work state, if any, has been brought back.
    QTRY_VERIFY(window_->Restored());
    // The seek bar takes the focus twice after the restored clip is shown; a test that moves the
    // focus itself must not race those steps.
    QTRY_VERIFY(!window_->PlayControls().SeekTrkFocusTimer().isActive());
  }
  QAction* Action(TKorvelCommand command) const { return window_->Actions().Get(command); }

private slots:
  void init() {
    std::error_code ignored;
    // The error_code overload makes a missing work state no error.
    fs::remove(DefaultWorkStatePath(), ignored);
    QSettings("Quendar", "Korvel").clear();
  }
  // Each test then starts from a new window.
  void cleanup() { window_.reset(); }

  void AFirstStartShowsAnEmptyUntitledProject() {
    ShowWindow();
    QCOMPARE(window_->windowTitle(), QStringLiteral("Korvel"));
    QCOMPARE(window_->minimumSize(), QSize(760, 560));
    QCOMPARE(window_->ProjectNameLabel()->text(), QStringLiteral("Untitled"));
    QCOMPARE(window_->PlayStrip()->CurrentTimeCap->text(), QStringLiteral("00:00:00.00/00:00:00.00"));
    QCOMPARE(window_->ClipList().Count(), 0);
    using enum TKorvelCommand;
    // With no media open and no clips, every playback and clip command, and saving and producing,
    // is off; each failure names the action by its caption.
    for (const TKorvelCommand command : {Play, Pause, Stop, First, Last, Back, Next, SetSelStart, SetSelEnd, GoToSelStart,
                                         GoToSelEnd, CloseMedia, FullScreen, UnlinkClip, AddClip, CopyClip,
                                         EditSelectedClip, CopySelectedClip, DeleteSelectedClip, ClearClipList,
                                         ClipProperties, SaveProject, Produce})
      QVERIFY2(!Action(command)->isEnabled(), qPrintable(Action(command)->text()));
    // Only the project, open-media and exit commands stay on.
    for (const TKorvelCommand command : {NewProject, OpenProject, SaveProjectAs, OpenMediaFile, Exit})
      QVERIFY2(Action(command)->isEnabled(), qPrintable(Action(command)->text()));
  }

  void TheCaptionsComeFromTheLanguage() {
    ShowWindow();
    using enum TKorvelCommand;
    // The captions below come from the English language file in KORVEL_LANGUAGE_SOURCE_DIR, the
    // one checked at start.
    QCOMPARE(Action(NewProject)->text(), QStringLiteral("New Project (&N)"));
    QCOMPARE(Action(SaveProjectAs)->text(), QStringLiteral("Save as (Project) (&A) ..."));
    QCOMPARE(Action(Produce)->text(), QStringLiteral("Produce Media File (&P) ..."));
    QCOMPARE(Action(Produce)->toolTip(), QStringLiteral("Produce Media File ..."));
    QCOMPARE(Action(SetSelStart)->text(), QStringLiteral("Set Selection Start Position"));
    QCOMPARE(Action(GoToSelEnd)->text(), QStringLiteral("Go to : End Position"));
    QCOMPARE(Action(DeleteSelectedClip)->text(), QStringLiteral("Delete Selected Clip (&D)"));
    QCOMPARE(Action(DeleteSelectedClip)->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(Action(SaveProjectAs)->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
  }

  void TheWorkStateComesBackWithoutTheEmptyClip() {
    SeedWorkState();
    ShowWindow();
    // Three clips were seeded and two come back: the one from 2000 to 2000 is dropped, so index 1
    // is the seeded third clip.
    QCOMPARE(window_->ClipList().Count(), 2);
    QCOMPARE(window_->ClipList().Get(0)->StartTime(), 500);
    QCOMPARE(window_->ClipList().Get(1)->StartTime(), 2000);
    // The Changed flag of the work state is kept, which is why saving and producing are on.
    QVERIFY(window_->ClipList().Changed());
    QVERIFY(window_->Actions().Get(TKorvelCommand::SaveProject)->isEnabled());
    QVERIFY(window_->Actions().Get(TKorvelCommand::Produce)->isEnabled());
    // The first clip was shown in the player, then unlinked.
    QCOMPARE(window_->Player().FileName(), kFixture);
    QVERIFY(window_->Player().IsOpen());
    // The first clip's 500 and 1500 ms, as player seconds.
    QCOMPARE(window_->Player().SelStart(), 0.5);
    QCOMPARE(window_->Player().SelEnd(), 1.5);
    QVERIFY(window_->ClipList().CurrentItem() == nullptr);
  }

  void CancellingTheSaveQuestionKeepsTheWindowAndTheWorkState() {
    SeedWorkState();
    ShowWindow();
    // A byte snapshot, to prove that the refused close writes no new work state.
    const std::string before = ReadBytes(DefaultWorkStatePath());
    QString asked;
    // The handler records the question and presses its third button, expected to read Cancel.
    ModalAnswer cancel([&](QWidget& modal) {
      auto* box = qobject_cast<TMyMsgBoxWin*>(&modal);
      QVERIFY(box);
      asked = box->Msg()->text();
      QCOMPARE(box->Btn3()->text(), QStringLiteral("Cancel (&C)"));
      QTest::mouseClick(box->Btn3(), Qt::LeftButton);
    });
    // close returns false when the window refuses to close.
    QVERIFY(!window_->close());
    QVERIFY(cancel.Answered());
    QVERIFY2(asked.contains(QStringLiteral("Do you want to save the project?")), qPrintable(asked));
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->ClipList().Count(), 2);
    QVERIFY(window_->ClipList().Changed());
    QCOMPARE(ReadBytes(DefaultWorkStatePath()), before);
  }

  void DeleteRemovesClipsOnlyFromTheClipPanel() {
    SeedWorkState();
    ShowWindow();
    // The browser's file list, with nothing selected, and a stand-in for the clip panel, each
    // holding the focus in turn.
    QWidget* fileList = window_->Browser().FileList();
    // Adding the list to the layout reparents it, so the window owns and deletes it.
    auto* clipPanel = new QListWidget;
    window_->ClipPanelPlace()->layout()->addWidget(clipPanel);
    // With a clip anchored and the commands refreshed, Delete Selected Clip is enabled, so only
    // the focus decides whether Delete reaches it.
    window_->ClipList().SetAnchor(window_->ClipList().Get(0));
    window_->RefreshCommands();
    QSignalSpy deleted(Action(TKorvelCommand::DeleteSelectedClip), &QAction::triggered);

    fileList->setFocus();
    // Focus changes are polled for, because they can need the event loop to take effect.
    QTRY_VERIFY(fileList->hasFocus());
    QTest::keyClick(fileList, Qt::Key_Delete);
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(window_->ClipList().Count(), 2);

    clipPanel->setFocus();
    QTRY_VERIFY(clipPanel->hasFocus());
    // The clip panel asks before it deletes.
    const ModalAnswer no([](QWidget& question) { question.close(); });
    QTest::keyClick(clipPanel, Qt::Key_Delete);
    QCOMPARE(deleted.size(), 1);
    QVERIFY(no.Answered());
    QCOMPARE(window_->ClipList().Count(), 2);
  }

  void AShortcutChecksItsConditionWhenPressed() {
    ShowWindow();
    // As a menu opened while the list still held clips would have left it.
    Action(TKorvelCommand::Produce)->setEnabled(true);
    bool wizardShown = false;
    ModalAnswer watch([&](QWidget& modal) {
      wizardShown = true;
      modal.close();
    });
    // Ctrl+P, the same key the produce test below uses to open the wizard.
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    // A short fixed wait, because an absence cannot be polled for.
    QTest::qWait(100);
    QVERIFY(!wizardShown);
  }

  void TheLanguageMenuSwitchesEveryCaptionAtOnce() {
    ShowWindow();
    QMenu* languages = window_->Menu(TKorvelMenu::Language);
    QVERIFY(languages);
    // Finds the language entry whose caption ends with the given file name, or null when none
    // does.
    const auto entry = [&](const char* file) -> QAction* {
      for (QAction* action : languages->actions())
        if (action->text().endsWith(QLatin1String(file))) return action;
      return nullptr;
    };
    QVERIFY(entry("g0409_eng.ini") && entry("g0409_eng.ini")->isChecked());
    QAction* japanese = entry("g0411_jpn.ini");
    QVERIFY(japanese);
    const QString english = Action(TKorvelCommand::NewProject)->text();
    // Switching the language must change the captions at once, in actions and menu titles alike;
    // switching back must give the exact English text again.
    japanese->trigger();
    QVERIFY(Action(TKorvelCommand::NewProject)->text() != english);
    QVERIFY(Action(TKorvelCommand::NewProject)->text().endsWith(QStringLiteral("(&N)")));
    QVERIFY(window_->Menu(TKorvelMenu::File)->title() != QStringLiteral("File"));
    QVERIFY(entry("g0411_jpn.ini")->isChecked());
    entry("g0409_eng.ini")->trigger();
    QCOMPARE(Action(TKorvelCommand::NewProject)->text(), english);
    QCOMPARE(window_->Menu(TKorvelMenu::File)->title(), QStringLiteral("File"));
  }

  void HidingTheFileListInAMaximizedWindowTakesTheMenuAndTheFrame() {
    ShowWindow();
    // The window is maximized first, since hiding the file list in that state also takes the menu
    // bar and the frame.
    window_->showMaximized();
    QTRY_VERIFY(window_->isMaximized());
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window_->BrowserShown());
    QVERIFY(!window_->menuBar()->isVisible());
    QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!Action(TKorvelCommand::FileList)->isChecked());
    // The menu is gone, its shortcut still works.
    QTRY_VERIFY(window_->isVisible());
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window_->BrowserShown());
    QVERIFY(window_->menuBar()->isVisible());
    QVERIFY(!(window_->windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(Action(TKorvelCommand::FileList)->isChecked());
  }

  void TheStripsZoomButtonsZoomTheClipPanel() {
    SeedWorkState();
    ShowWindow();
    window_->resize(1000, 700);
    TPlayStrip& strip = *window_->PlayStrip();
    // Without the browser the strip is wide enough for the zoom buttons beside the group.
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(strip.BtnZoomOut->isVisible());
    const TMovieTimeBar& ruler = *window_->ClipPanel()->MovieTimeBar();
    // Seconds per tick on the clip panel's ruler: zooming out raises it and zooming in lowers it,
    // and Fit restores the fitted value whatever came before.
    const int fitted = ruler.TickTimeSec();
    QTest::mouseClick(strip.BtnZoomOut, Qt::LeftButton);
    QVERIFY2(ruler.TickTimeSec() > fitted, qPrintable(QString::number(ruler.TickTimeSec())));
    const int zoomedOut = ruler.TickTimeSec();
    QTest::mouseClick(strip.BtnZoomIn, Qt::LeftButton);
    QVERIFY(ruler.TickTimeSec() < zoomedOut);
    QTest::mouseClick(strip.BtnZoomOut, Qt::LeftButton);
    QTest::mouseClick(strip.BtnZoomFit, Qt::LeftButton);
    QCOMPARE(ruler.TickTimeSec(), fitted);
  }

  void AFileDroppedOnTheVideoOpensInThePlayer() {
    ShowWindow();
    QWidget* video = window_->VideoArea()->viewport();
    // A text file and a non-local URL, neither of which may open in the player.
    DropFiles(video, {QUrl::fromLocalFile(QDir(KORVEL_FIXTURE_DIR).filePath("notes.txt")),
                      QUrl(QStringLiteral("https://example.org/a.avi"))});
    QTest::qWait(50);
    QVERIFY(!window_->Player().IsOpen());
    DropFiles(video, {QUrl::fromLocalFile(QString::fromStdString(kFixture.string()))});
    QTRY_VERIFY(window_->Player().IsOpen());
    QCOMPARE(window_->Player().FileName(), kFixture);
  }

  void ProduceWritesWhatTheCommandLineWritesForTheSavedProject() {
    TempDir dir;
    // The media is copied into the temporary folder, so the produced file lands beside it, as
    // checked below.
    CopyFixture("avi_xvid_mp3.avi", dir / "a.avi");
    SeedWorkState(dir / "a.avi");
    ShowWindow();
    const fs::path project = dir / "clips.korvelproj";
    // The project is saved to disk so that the command line produces from the same clips.
    QVERIFY(window_->ProjectFile().SaveProject(project));
    fs::path produced;
    bool succeeded = false;
    // The handler records the wizard's destination, produces, waits for the end, notes success and
    // closes the wizard.
    WhenModal<TPdceWizardW>([&](TPdceWizardW* wizard) {
      produced = wizard->Destination();
      ProduceFromDest(*wizard);
      WaitForEnd(*wizard);
      succeeded = wizard->Succeeded();
      Click(*wizard, "BtnClose");
      return true;
    });
    // The key opens the wizard modally, and the call returns once the handler has closed it.
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(succeeded);
    QCOMPARE(produced.parent_path(), dir.path());
    // The wizard's "Open Output File" was on: the output is in the player.
    QCOMPARE(window_->Player().FileName(), produced);

    // The command line writes into a subfolder under the same file name, so it cannot overwrite
    // the window's output.
    const fs::path theirs = dir / "cli" / produced.filename();
    fs::create_directories(theirs.parent_path());
    QCOMPARE(RunCli("produce -q " + Quoted(project) + " -o " + Quoted(theirs), false).exitCode, 0);
    // Each read is capped at 1 << 26 bytes, that is 64 MiB.
    const auto ours = ReadWholeFile(produced, size_t{1} << 26);
    const auto cli = ReadWholeFile(theirs, size_t{1} << 26);
    QVERIFY(ours && cli);
    QVERIFY(*ours == *cli);
  }

  void ASecondProgramLeavesAndOneStartsAgainOnceTheFirstIsKilled() {
    const std::unique_ptr<QProcess> first = StartProgram();
    QVERIFY(first->waitForStarted());
    // The first program takes its lock as korvel.lock in the runtime folder.
    const QString lock = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("korvel.lock");
    QTRY_VERIFY(QFile::exists(lock));
    // After 300 ms the first program is still up, so it did not leave on its own.
    QTest::qWait(300);
    QCOMPARE(first->state(), QProcess::Running);

    const std::unique_ptr<QProcess> second = StartProgram();
    // The second program finds the first one running and leaves by itself with code 0, while the
    // first keeps running.
    QVERIFY(second->waitForFinished(5000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);

    // Killed, the first leaves its lock behind; the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished(5000));
    // A kill gives the program no chance to remove its lock.
    QVERIFY(QFile::exists(lock));
    const std::unique_ptr<QProcess> third = StartProgram();
    QVERIFY(third->waitForStarted());
    // The third program still running after 1.5 s shows that it took over the stale lock and did
    // not leave as a second start.
    QVERIFY(!third->waitForFinished(1500));
    third->kill();
    third->waitForFinished(5000);
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinTest)
#include "korvel_win_test.moc"
