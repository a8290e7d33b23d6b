// The produce wizard driven as a person drives it, over engines that write no media: the
// proposal, the pages and buttons, the run's lines, progress, stop, close and result.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/wizards/pdce_wizard.h"
#include "app/wizards/result_picture.h"
#include "base/file_read.h"
#include "controls/j_dir_tree2.h"
#include "controls/my_msg_box_win.h"
#include "gui/support/gui_test_main.h"
#include "gui/wizards/gated_engine.h"
#include "gui/wizards/wizard_driver.h"
#include "lang/lang.h"
#include "produce/fake_engine.h"
#include "support/temp_dir.h"

namespace korvel::test {

namespace fs = std::filesystem;

// words_ loads English when the test object is built, so the texts compared here are the English
// file's. OtherLanguage switches the language for a single test.
class PdceWizardTest : public QObject {
  Q_OBJECT

  EnglishWords words_;

  // The rules of a disk on which the source's folder cannot be written.
  static DestinationRules ReadOnlySource(const fs::path& projectFolder, std::string label = "") {
    // Appending an empty path gives the project folder a trailing separator: /tmp/x/projects
    // becomes /tmp/x/projects/, the form LastProjectFolder is later compared with.
    DestinationRules rules = DestinationRules::ForThisSystem(projectFolder / "");
    // Every path counts as read-only, so no proposal may go beside the source.
    rules.isOnReadOnlyStorage = [](const fs::path&) { return true; };
    // The label is captured by value, so the rule keeps it after this function returns.
    rules.volumeLabelOf = [label](const fs::path&) { return label; };
    return rules;
  }

  // The file name shown on the destination page, as opposed to the full path from Destination().
  static QString ShownName(TPdceWizardW& wizard) { return Part<QLineEdit>(wizard, "NewFileName")->text(); }

  // One clip of a fixture in a fresh folder, an AVI file unless named: its first two seconds.
  struct OneClip {
    // Declared before clips, so the folder outlives the clip list built over its file.
    TempDir dir;
    std::unique_ptr<TClipList> clips;
    explicit OneClip(const char* fixture = "avi_xvid_mp3.avi", const char* name = "a.avi") {
      CopyFixture(fixture, dir / name);
      // The clip runs from 0 to 2000, the file's first two seconds.
      clips = MakeClips({{dir / name, 0, 2000}});
    }
  };

  // A wizard over engines that copy the clip's file as their output, for one clip: an output
  // the check verifies, unless the script names another.
  struct FakeRun : OneClip {
    // Declaration order matters: the engines are built on the script and the wizard on the
    // engines' table. On destruction the wizard goes before them.
    FakeScript script;
    FakeEngines engines{script};
    TPdceWizardW wizard{nullptr, engines.Table};
    FakeRun() {
      // The output is the source file itself, which the check accepts; a test may point it
      // elsewhere before running.
      script.Output = dir / "a.avi";
      wizard.SetClipList(clips.get());
    }
    // Produce, and wait for the run and its worker to end.
    bool Run() {
      ProduceFromDest(wizard);
      if (!WaitForEnd(wizard)) return false;
      // The wizard may report its end before the worker thread has finished, so the script's flag
      // is waited for as well.
      return QTest::qWaitFor([&] { return script.ThreadGone->load(); });
    }
  };

  // A wizard over the gated engine, for one clip.
  struct GatedRun : OneClip {
    GatedScript script;
    TEngineTable engines = GatedEngines(script);
    // Held by pointer so a test can destroy the wizard in the middle of a run.
    std::unique_ptr<TPdceWizardW> wizard = std::make_unique<TPdceWizardW>(nullptr, engines);
    GatedRun() { wizard->SetClipList(clips.get()); }
    // Produce, and wait until the first progress step is shown.
    bool StartHeld() {
      ProduceFromDest(*wizard);
      // 0.1 % is the first step the gated engine shows, and it holds there until its gate is
      // opened.
      return QTest::qWaitFor([&] { return Part<QLabel>(*wizard, "ProgressCap1")->text() == "0.1 %"; });
    }
    bool WorkerGone() { return QTest::qWaitFor([&] { return script.ThreadGone->load(); }); }
  };

private slots:
  // The first free name adds _S01 to the source's stem, beside the source. Once a_S01.mp4 exists,
  // a new wizard proposes _S02.
  void ProposesTheFirstFreeNameBesideTheSource() {
    TempDir dir;
    CopyFixture("mp4_h264_aac.mp4", dir / "a.mp4");
    const auto clips = MakeClips({{dir / "a.mp4", 0, 1000}});
    {
      TPdceWizardW wizard;
      wizard.SetClipList(clips.get());
      QCOMPARE(wizard.Destination(), dir / "a_S01.mp4");
      QCOMPARE(ShownName(wizard), QString("a_S01.mp4"));
      QVERIFY(Button(wizard, "BtnNext")->isEnabled());
    }
    // A one-byte file is enough for the name to count as taken.
    WriteFileBytes(dir / "a_S01.mp4", std::array<uint8_t, 1>{0});
    TPdceWizardW wizard;
    wizard.SetClipList(clips.get());
    QCOMPARE(wizard.Destination(), dir / "a_S02.mp4");
  }

  // The dot in the folder name is not taken as the file's extension. The extension comes from the
  // kind of file, a program stream here, giving .mpg.
  void AnExtensionlessProgramStreamInADottedFolderGetsTheKindsExtension() {
    TempDir dir;
    CopyFixture("ps_mpeg2_mp2.mpg", dir / "my.films" / "clip");
    const auto clips = MakeClips({{dir / "my.films" / "clip", 0, 1000}});
    TPdceWizardW wizard;
    wizard.SetClipList(clips.get());
    QCOMPARE(wizard.Destination(), dir / "my.films" / "clip_S01.mpg");
  }

  // With the source on read-only storage the proposal goes to the project folder. The VOB's name
  // gets MOVIE in front, taken from the label MOVIE (sr0), while the AVI keeps its plain stem.
  void ASourceFolderThatCannotBeWrittenSendsTheOutputToTheProjectFolder() {
    TempDir dir;
    CopyFixture("vob_mpeg2_ac3.vob", dir / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB");
    CopyFixture("avi_xvid_mp3.avi", dir / "cd" / "trip.avi");
    const auto dvd = MakeClips({{dir / "dvd" / "VIDEO_TS" / "VTS_01_1.VOB", 0, 1000}});
    const auto cd = MakeClips({{dir / "cd" / "trip.avi", 0, 1000}});
    TPdceWizardW wizard;
    wizard.SetDestinationRules(ReadOnlySource(dir / "projects", "MOVIE (sr0)"));
    wizard.SetClipList(dvd.get());
    QCOMPARE(wizard.Destination(), dir / "projects" / "MOVIE_VTS_01_1_S01.mpg");
    wizard.SetClipList(cd.get());
    QCOMPARE(wizard.Destination(), dir / "projects" / "trip_S01.avi");
  }

  // When every candidate name exists, nothing is proposed and Next is disabled. Clicking it leaves
  // the destination page shown.
  void NothingIsProposedWhenEveryNameIsTaken() {
    OneClip clip;
    TPdceWizardW wizard;
    DestinationRules rules = DestinationRules::ForThisSystem(clip.dir / "");
    rules.exists = [](const fs::path&) { return true; };
    wizard.SetDestinationRules(rules);
    wizard.SetClipList(clip.clips.get());
    QVERIFY(wizard.Destination().empty());
    QVERIFY(ShownName(wizard).isEmpty());
    QVERIFY(!Button(wizard, "BtnNext")->isEnabled());
    Click(wizard, "BtnNext");
    QVERIFY(Part<QWidget>(wizard, "TabSetDest")->isVisibleTo(&wizard));
  }

  // The destination field shows the folder the way the directory tree displays it, below the home
  // folder: Videos/Phone/.
  void TheDestinationNamesTheVideosFolderAsTheBrowserTreeDoes() {
    const fs::path phone = TestUserFolders().Home() / "Videos" / "Phone";
    CopyFixture("mp4_h264_aac.mp4", phone / "a.mp4");
    const auto clips = MakeClips({{phone / "a.mp4", 0, 1000}});
    TPdceWizardW wizard;
    wizard.SetClipList(clips.get());
    TJDirTree2 tree;
    tree.DirTreeInit(phone);
    QCOMPARE(tree.DisplayPath(), QStringLiteral("Videos/Phone/"));
    QCOMPARE(Part<QLineEdit>(wizard, "NewFileFull")->text(), tree.DisplayPath());
  }

  // On the first page Back and Produce are off. Next leads to the page that summarises the run,
  // and Back returns to the first page, from which the run is produced.
  void ARunShowsItsLinesAndEndsInSuccess() {
    FakeRun run;
    TPdceWizardW& wizard = run.wizard;
    wizard.show();
    QVERIFY(!Button(wizard, "BtnBack")->isEnabled());
    QVERIFY(!Button(wizard, "BtnProduce")->isEnabled());
    Click(wizard, "BtnNext");
    QVERIFY(Button(wizard, "BtnBack")->isEnabled());
    QVERIFY(!Button(wizard, "BtnNext")->isEnabled());
    QVERIFY(Part<QPlainTextEdit>(wizard, "ProduceInfo")->toPlainText().contains("Destination File : a_S01.avi"));
    Click(wizard, "BtnBack");
    QVERIFY(run.Run());

    QVERIFY(wizard.Succeeded());
    // A single AVI clip creates exactly one engine, the lossless AVI one.
    QCOMPARE(run.engines.Created, std::vector<TEngine>{TEngine::AviLossless});
    // The analysis gave the clip its file's length.
    QVERIFY(std::abs(run.script.SeenJobs.at(0).Total - 2000) < 150);
    const QStringList lines = RunLines(wizard);
    QCOMPARE(lines.front(), QString("Initialization ..."));
    QVERIFY(lines.contains("Completed"));
    // The last log line is the check's, indented by four spaces.
    QCOMPARE(lines.back(), QString("    Verified"));
    QCOMPARE(Part<QLabel>(wizard, "StatusLine3")->text(), QString("Completed"));
    QVERIFY(Part<QLabel>(wizard, "StatusLine1")->text().isEmpty());
    QCOMPARE(Part<TResultPicture>(wizard, "ResultPicture")->Playing(), QString("PdceSucc.gif"));
    QVERIFY(!Button(wizard, "BtnProduce")->isEnabled());
    QVERIFY(!Button(wizard, "BtnStop")->isEnabled());
    QVERIFY(Button(wizard, "BtnClose")->isEnabled());
    // Whether the output is opened follows the Open box, which starts ticked after a verified run.
    QVERIFY(wizard.OpenOutputFile());
    Part<QCheckBox>(wizard, "CheckOpen")->setChecked(false);
    QVERIFY(!wizard.OpenOutputFile());
    QVERIFY(fs::exists(wizard.Destination()));
  }

  // Return acts as the default button of each stage: Next on the first page, Produce on the
  // second, Close once the run has succeeded.
  void EnterGoesOnThenProducesThenCloses() {
    FakeRun run;
    TPdceWizardW& wizard = run.wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QTest::keyClick(&wizard, Qt::Key_Return);
    QVERIFY(Button(wizard, "BtnBack")->isEnabled());
    QTest::keyClick(&wizard, Qt::Key_Return);
    QVERIFY(WaitForEnd(wizard));
    QVERIFY(wizard.Succeeded());
    QTest::keyClick(&wizard, Qt::Key_Return);
    QVERIFY(!wizard.isVisible());
    // The window may be gone before the worker thread has finished, so its flag is polled.
    QTRY_VERIFY(run.script.ThreadGone->load());
  }

  // The status lines are trimmed for the summary; the log keeps the indentation.
  void TheLogKeepsEveryLineAsTheEngineWroteIt() {
    FakeRun run;
    QVERIFY(run.Run());
    const QStringList lines = RunLines(run.wizard);
    QVERIFY(lines.contains("Clip 1"));
    // Twelve spaces of indentation, kept as the engine wrote them.
    QVERIFY(lines.contains("            00:02 (0:00:00 - 0:00:02)  a.avi"));
  }

  void ProgressShowsAsABarAndAPercentage() {
    GatedRun run;
    TPdceWizardW& wizard = *run.wizard;
    ProduceFromDest(wizard);
    // The bar and the caption differ: 0.1 % shows a bar value of 1, and both 99.5 % and 100.0 %
    // show a bar of 100.
    const struct {
      int bar;
      const char* caption;
    } shown[] = {{1, "0.1 %"}, {100, "99.5 %"}, {100, "100.0 %"}};
    for (const auto& step : shown) {
      QTRY_COMPARE(Part<QLabel>(wizard, "ProgressCap1")->text(), QString(step.caption));
      // Both bars carry the same value at each step.
      for (const char* bar : {"ProgressBar1", "ProgressBar2"}) QCOMPARE(Part<QProgressBar>(wizard, bar)->value(), step.bar);
      QCOMPARE(Part<QLabel>(wizard, "ProgressCap2")->text(), QString(step.caption));
      // Releases the engine to its next step; the third opening lets the run finish.
      run.script.StepGate.Open();
    }
    QVERIFY(WaitForEnd(wizard));
    QVERIFY(run.WorkerGone());
    QVERIFY(wizard.Succeeded());
  }

  // The run's last step: the output is checked, and only a verified one is called done.
  void TheOutputsCheckDecidesHowTheRunEnds_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("openChecked");
    // The check's own lines, indented as the log shows them; the summary line above the headline
    // gets the trimmed form.
    const QString verified = "    Verified";
    const QString silentTrack = "    0:00:00.000 clip 1: stream 1 (audio) holds no packet";
    // An empty output keeps the copy of the source, which verifies, while the silent-track file
    // fails the check. The Japanese rows expect the same outcomes in that language file's words.
    QTest::newRow("English, verified") << "g0409_eng.ini" << "" << "Completed" << "PdceSucc.gif" << verified << true;
    QTest::newRow("English, problems") << "g0409_eng.ini" << "verify_join_silent_track.mkv" << "Completed with problems"
                                       << "PdceFail.gif" << silentTrack << false;
    QTest::newRow("Japanese, verified") << "g0411_jpn.ini" << "" << QString::fromUtf8("完了") << "PdceSucc.gif" << verified
                                        << true;
    QTest::newRow("Japanese, problems") << "g0411_jpn.ini" << "verify_join_silent_track.mkv"
                                        << QString::fromUtf8("完了（問題あり）") << "PdceFail.gif" << silentTrack
                                        << false;
  }

  void TheOutputsCheckDecidesHowTheRunEnds() {
    QFETCH(QString, language);
    QFETCH(QString, output);
    QFETCH(QString, headline);
    QFETCH(QString, picture);
    QFETCH(QString, logLine);
    QFETCH(bool, openChecked);
    // Restores English when it goes out of scope, also when a check returns early.
    const OtherLanguage chosen(words_, language.toStdString());
    FakeRun run;
    // A fixture whose audio stream holds no packet, so the check reports a problem.
    if (!output.isEmpty()) run.script.Output = Fixture(output.toStdString());
    QVERIFY(run.Run());

    TPdceWizardW& wizard = run.wizard;
    // Succeeded is true in every row; the headline, the picture, the Open box and the summary line
    // tell the two outcomes apart.
    QVERIFY(wizard.Succeeded());
    // On failure the whole log is printed.
    QVERIFY2(RunLines(wizard).contains(logLine), qPrintable(LogLines(wizard).join('\n')));
    QCOMPARE(Part<QLabel>(wizard, "StatusLine3")->text(), headline);
    QCOMPARE(Part<TResultPicture>(wizard, "ResultPicture")->Playing(), picture);
    // The box stays there to be ticked; it is ticked only for a verified output.
    QVERIFY(Part<QCheckBox>(wizard, "CheckOpen")->isEnabled());
    QCOMPARE(Part<QCheckBox>(wizard, "CheckOpen")->isChecked(), openChecked);
    QCOMPARE(wizard.OpenOutputFile(), openChecked);
    // A problem is named above the headline.
    QCOMPARE(Part<QLabel>(wizard, "StatusLine1")->text(), openChecked ? QString() : logLine.trimmed());
  }

  void StopDuringTheCheckLeavesTheOutputAsItIs() {
    FakeRun run;
    TPdceWizardW& wizard = run.wizard;
    // The worker waits while the check's first line is shown, so the stop reaches the check.
    auto* log = Part<QPlainTextEdit>(wizard, "PdceStatusDetail");
    connect(log, &QPlainTextEdit::textChanged, this, [&] {
      if (log->toPlainText().endsWith("Verification ...")) Click(wizard, "BtnStop");
    });
    QVERIFY(run.Run());
    // Disconnected once the run is over, so the handler, which holds references to this test's
    // locals, is not called by later log changes.
    disconnect(log, nullptr, this, nullptr);

    // A stopped check still leaves a produced output, but the run is called done with problems and
    // the output is not opened.
    QVERIFY(wizard.Succeeded());
    const QStringList lines = RunLines(wizard);
    QVERIFY(lines.contains("Stopped by the user."));
    QCOMPARE(lines.back(), QString("    Verification stopped"));
    QCOMPARE(Part<QLabel>(wizard, "StatusLine3")->text(), QString("Completed with problems"));
    QCOMPARE(Part<TResultPicture>(wizard, "ResultPicture")->Playing(), QString("PdceFail.gif"));
    QVERIFY(!wizard.OpenOutputFile());
    // Both reads are capped at 1 MiB (1 << 20 bytes). The output must match the source copy byte
    // for byte, so stopping the check changed nothing.
    const auto written = ReadWholeFile(wizard.Destination(), size_t{1} << 20);
    QVERIFY(written.has_value());
    QVERIFY(written == ReadWholeFile(run.dir / "a.avi", size_t{1} << 20));
  }

  // Stopped before anything was written: the run fails, no file is left, no kept-output line is
  // logged, and the wizard can produce again.
  void StopAtInitializationLeavesNoFileAndEndsInFailure() {
    FakeRun run;
    TPdceWizardW& wizard = run.wizard;
    // The worker waits while its line is shown, so the stop arrives before it goes on.
    auto* log = Part<QPlainTextEdit>(wizard, "PdceStatusDetail");
    connect(log, &QPlainTextEdit::textChanged, this, [&] {
      if (log->toPlainText().endsWith("Initialization ...")) Click(wizard, "BtnStop");
    });
    QVERIFY(run.Run());
    disconnect(log, nullptr, this, nullptr);

    QVERIFY(!wizard.Succeeded());
    QVERIFY(RunLines(wizard).contains("Stopped by the user."));
    QCOMPARE(RunLines(wizard).back(), QString("Failure"));
    QVERIFY(!fs::exists(wizard.Destination()));
    QVERIFY(!LogLines(wizard).join('\n').contains("kept"));
    QVERIFY(Button(wizard, "BtnProduce")->isEnabled());
    QVERIFY(Button(wizard, "BtnClose")->isEnabled());
    QVERIFY(!Button(wizard, "BtnStop")->isEnabled());
    // With no output the Open box is disabled.
    QVERIFY(!Part<QCheckBox>(wizard, "CheckOpen")->isEnabled());
    QVERIFY(!wizard.OpenOutputFile());
    QCOMPARE(Part<TResultPicture>(wizard, "ResultPicture")->Playing(), QString("PdceFail.gif"));
  }

  // A failed run that leaves a partial file says where it is instead of claiming it gone, in the
  // chosen language.
  void AFailedRunNamesTheOutputItKept_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("kept");
    QTest::newRow("English") << "g0409_eng.ini" << "The output written so far was kept";
    QTest::newRow("Japanese") << "g0411_jpn.ini" << QString::fromUtf8("ここまでに書き出した出力は残してあります");
  }
  void AFailedRunNamesTheOutputItKept() {
    QFETCH(QString, language);
    QFETCH(QString, kept);
    const OtherLanguage chosen(words_, language.toStdString());
    FakeRun run;
    // The script keeps its partial output and reports E_FAIL.
    run.script.KeepOutput = true;
    run.script.Result = E_FAIL;
    QVERIFY(run.Run());
    QVERIFY(!run.wizard.Succeeded());
    QVERIFY(fs::exists(run.wizard.Destination()));
    // The last log line joins the kept-output text and the destination path with a spaced colon.
    QCOMPARE(LogLines(run.wizard).back(), kept + QString::fromStdString(" : " + run.wizard.Destination().string()));
  }

  // While a run is held, Close is disabled, and Escape, close() and reject() all leave the window
  // up. After Stop the engine has seen the stop, and Close hides the window.
  void WhileBusyCloseAndEscapeLeaveTheWindowOpen() {
    GatedRun run;
    TPdceWizardW& wizard = *run.wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QVERIFY(run.StartHeld());
    QCOMPARE(Part<TResultPicture>(wizard, "ResultPicture")->Playing(), QString("PdceLLess.gif"));
    QVERIFY(!Button(wizard, "BtnClose")->isEnabled());
    QTest::keyClick(&wizard, Qt::Key_Escape);
    // close() returns false: closing is refused while busy.
    QVERIFY(!wizard.close());
    wizard.reject();
    QVERIFY(wizard.isVisible());

    Click(wizard, "BtnStop");
    QVERIFY(WaitForEnd(wizard));
    QVERIFY(run.WorkerGone());
    QVERIFY(run.script.SawStop.load());
    Click(wizard, "BtnClose");
    QVERIFY(!wizard.isVisible());
  }

  // The window going (as when the program quits) stops its run and waits for the worker.
  void DestroyingTheWindowWhileBusyStopsTheRunWithoutAHang() {
    GatedRun run;
    QVERIFY(run.StartHeld());
    // Destroys the wizard mid-run. By the time reset returns, the engine has seen the stop, and
    // the worker is then waited for.
    run.wizard.reset();
    QVERIFY(run.script.SawStop.load());
    QVERIFY(run.WorkerGone());
  }

  // The program's event loop ending with a run going: the run is stopped and its worker waited
  // for before the loop returns.
  void QuittingTheProgramWhileBusyStopsTheRunWithoutAHang() {
    GatedRun run;
    bool held = false;
    // Runs once the loop below starts: StartHeld waits inside that loop, then quit ends exec with
    // the run still held.
    QTimer::singleShot(0, [&] {
      held = run.StartHeld();
      QCoreApplication::quit();
    });
    QCoreApplication::exec();
    QVERIFY(held);
    QVERIFY(run.script.SawStop.load());
    // After exec returns the wizard is no longer busy, so the run was stopped on the way out of
    // the loop.
    QVERIFY(!run.wizard->Busy());
    QVERIFY(run.WorkerGone());
  }

  // Two clips from different fixtures that cannot be joined. The refusal comes before any engine
  // is created, as a single run line naming the clip that differs.
  void ClipsThatCannotJoinAreRefusedWithTheDifference() {
    TempDir dir;
    CopyFixture("avi_xvid_mp3.avi", dir / "a.avi");
    CopyFixture("avi_h264.avi", dir / "b.avi");
    const auto clips = MakeClips({{dir / "a.avi", 0, 1000}, {dir / "b.avi", 0, 1000}});
    FakeScript script;
    FakeEngines engines(script);
    TPdceWizardW wizard(nullptr, engines.Table);
    wizard.SetClipList(clips.get());
    ProduceFromDest(wizard);
    QVERIFY(!wizard.Busy());
    QVERIFY(engines.Created.empty());
    const QStringList run = RunLines(wizard);
    QCOMPARE(run.size(), 1);
    QVERIFY2(run.front().startsWith("Failure : ") && run.front().contains("b.avi cannot join"), qPrintable(run.front()));
    QCOMPARE(Part<QLabel>(wizard, "StatusLine3")->text(), QString("Failure"));
    QVERIFY(Button(wizard, "BtnProduce")->isEnabled());
    QVERIFY(!fs::exists(wizard.Destination()));
  }

  // What the output cannot hold is said on the first page, before anything is written.
  void AStreamTheOutputCannotHoldIsNamedOnTheFirstPage() {
    // A timecode track is listed as left out in the first page's summary, before anything runs.
    const OneClip clip("mp4_h264_timecode.mp4", "tc.mp4");
    TPdceWizardW wizard;
    wizard.SetClipList(clip.clips.get());
    const QString summary = Part<QPlainTextEdit>(wizard, "DestInfo")->toPlainText();
    QVERIFY2(summary.contains("Left out, the output cannot carry it:\n  tc.mp4: stream 1 (other, tmcd)"),
             qPrintable(summary));
  }

  // Choosing the source itself as the output is refused after the overwrite question, and the
  // proposal is left unchanged.
  void TheSaveDialogRefusesAClipsSource() {
    OneClip clip;
    const TempDir& dir = clip.dir;
    TPdceWizardW wizard;
    wizard.SetClipList(clip.clips.get());
    bool warned = false;
    // Handlers are set up before the click that opens the dialog. Each returns false for a box it
    // does not recognise, and the handler for the next box is set up before the step that opens
    // it.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      if (dialog->objectName() != "SaveDg") return false;
      // An existing name is asked about first; the answer is yes, and then comes the refusal.
      WhenModal<QMessageBox>([&](QMessageBox* question) {
        if (!question->button(QMessageBox::Yes)) return false;
        question->button(QMessageBox::Yes)->click();
        WhenModal<TMyMsgBoxWin>([&](TMyMsgBoxWin* refusal) {
          if (!refusal->Msg()->text().contains("one of the source files")) return false;
          warned = true;
          refusal->Btn1()->click();
          return true;
        });
        return true;
      });
      ChooseInFileDialog(*dialog, dir / "a.avi");
      return true;
    });
    Click(wizard, "BtnSetNewFile");
    QVERIFY(warned);
    // The refused choice leaves the first proposal in place.
    QCOMPARE(wizard.Destination(), dir / "a_S01.avi");
  }

  // A source on a disc: the folder chosen on a disk that can be written becomes the project
  // folder that later proposals use.
  void AFolderChosenForASourceThatCannotBeWrittenBecomesTheProjectFolder() {
    // Only files directly in the source folder count as read-only, so the out folder beside it can
    // be written.
    OneClip clip;
    const TempDir& dir = clip.dir;
    fs::create_directories(dir / "out");
    TPdceWizardW wizard;
    DestinationRules rules = ReadOnlySource(dir / "projects");
    // dir is captured by reference; clip is declared before the wizard, so it outlives the rules
    // the wizard holds.
    rules.isOnReadOnlyStorage = [&](const fs::path& file) { return file.parent_path() == dir.path(); };
    wizard.SetDestinationRules(rules);
    wizard.SetClipList(clip.clips.get());
    QCOMPARE(wizard.Destination(), dir / "projects" / "a_S01.avi");
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      ChooseInFileDialog(*dialog, dir / "out" / "trip.avi");
      return true;
    });
    Click(wizard, "BtnSetNewFile");
    QCOMPARE(wizard.Destination(), dir / "out" / "trip.avi");
    QCOMPARE(Part<QLineEdit>(wizard, "NewFileName")->text(), QString("trip.avi"));
    // The chosen folder, with its trailing separator, becomes the project folder for later
    // proposals.
    QCOMPARE(wizard.LastProjectFolder(), dir / "out" / "");
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::PdceWizardTest)
#include "pdce_wizard_test.moc"
