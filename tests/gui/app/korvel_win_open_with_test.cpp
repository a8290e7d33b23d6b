// Starting the program on a file or a folder, from a terminal or a file manager's Open With: the
// window opens what it was given, and a second start hands its files to the running window.
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "app/single_instance.h"
#include "controls/j_dir_tree2.h"
#include "gui/app/browser_test_support.h"
#include "gui/app/fake_player_window.h"
#include "gui/support/gui_test_main.h"
#include "mediainfo/media_families.h"
#include "player/preview_player.h"

namespace korvel::test {

namespace fs = std::filesystem;

// Each test builds its own window through MakeWindow, after init has cleared the program's
// settings and made a folder holding one video; cleanup destroys the window and then removes that
// folder.
class KorvelWinOpenWithTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;
  // The parent of file_, set in init and removed whole in cleanup, so every test starts from a
  // fresh folder.
  fs::path folder_;
  fs::path file_;

  // Assigning the unique_ptr destroys any window made earlier before the new one takes its place.
  void MakeWindow() { window_ = MakeFakePlayerWindow(); }
  // A failing QVERIFY returns only from this helper: the test is already marked failed, but its
  // caller's next lines still run.
  void ShowWindow() { QVERIFY(ShowRestored(*window_)); }
  // This suite's window answers later starts of the program, as the program's own does.
  void ServeLaterStarts(TSingleInstance& instance) {
    // Listening comes before connecting, so a test fails here rather than waiting on a second
    // start that nothing receives.
    QVERIFY(instance.Listen());
    // The receiver is window_, while the instance lives on the test's stack and is destroyed when
    // the test returns, before cleanup resets the window.
    connect(&instance, &TSingleInstance::ArgumentsArrived, window_.get(), &TKorvelWin::OpenFromLaterStart);
  }
  // The tests compare this with folder_ / "", which ends in a separator, so the tree's path is
  // expected to carry one too.
  fs::path ShownFolder() const { return window_->Browser().Tree()->CurrentPath(); }
  // An empty path unless exactly one row is selected, so no selection or several selected rows
  // never equal file_.
  fs::path SelectedFile() const {
    const QList<QTreeWidgetItem*> selected = window_->Browser().FileList()->selectedItems();
    return selected.size() == 1 ? TJDirTree2::ItemPath(selected.front()) : fs::path();
  }

private slots:
  void init() {
    // Clears the program's stored settings, so nothing kept by an earlier run decides which folder
    // or file is shown.
    QSettings("Quendar", "Korvel").clear();
    // The second-start test names this file as beach.avi relative to folder_, so the two names
    // must stay in step.
    file_ = VideoFolderWithOneFile("trip");
    folder_ = file_.parent_path();
  }
  void cleanup() {
    // The window goes before the files it shows are removed.
    window_.reset();
    fs::remove_all(folder_);
  }

  void AFileNamedAtStartPlaysWithItsFolderShownAndItselfSelected() {
    MakeWindow();
    // The arguments are given before the window is shown, as at program start, and playback is
    // polled for because it begins later.
    window_->OpenArguments({file_});
    ShowWindow();
    QTRY_COMPARE(window_->Player().FileName(), file_);
    // Appending an empty element to a path adds a trailing separator.
    QCOMPARE(ShownFolder(), folder_ / "");
    QCOMPARE(SelectedFile(), file_);
  }

  void AFolderNamedAtStartIsShownAndNothingPlays() {
    MakeWindow();
    window_->OpenArguments({folder_});
    ShowWindow();
    QTRY_COMPARE(ShownFolder(), folder_ / "");
    // The folder holds only the one video, so one row is listed.
    QCOMPARE(window_->Browser().FileList()->topLevelItemCount(), 1);
    QVERIFY(window_->Player().FileName().empty());
  }

  void ASecondStartHandsItsFileToTheRunningWindow() {
    MakeWindow();
    ShowWindow();
    TSingleInstance instance;
    ServeLaterStarts(instance);
    // A relative name means the folder the second start was made in.
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(folder_.string()));
    // The second process resolves "beach.avi" against its working directory, folder_, and is
    // expected to hand the file over and exit with code 0.
    second.start(QStringLiteral(KORVEL_PROGRAM_PATH), {QStringLiteral("beach.avi")});
    // Polling runs the event loop, so the running window's instance can take in the second start's
    // message meanwhile.
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(window_->Player().FileName(), file_);
    QCOMPARE(SelectedFile(), file_);
  }

  void ASecondStartsFileWaitsForTheQuestionThatIsUp() {
    MakeWindow();
    ShowWindow();
    TSingleInstance instance;
    ServeLaterStarts(instance);
    // A modal box parented to the window; exec below runs its own event loop until done is called.
    QMessageBox question(QMessageBox::Question, "Korvel", "Do you want to save the project?", QMessageBox::No,
                         window_.get());
    QProcess second;
    bool waited = false;
    // A zero-delay shot with the box as its context runs once exec's loop has started, that is,
    // while the question is up.
    QTimer::singleShot(0, &question, [&] {
      second.start(QStringLiteral(KORVEL_PROGRAM_PATH), {QString::fromStdString(file_.string())});
      // Handed over, and still not opened while the question is up.
      waited = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }) && second.exitCode() == 0 &&
               window_->Player().FileName().empty();
      // Ends the question, so exec returns and the handed-over file may then open.
      question.done(QMessageBox::No);
    });
    question.exec();
    QVERIFY(waited);
    QTRY_COMPARE(window_->Player().FileName(), file_);
  }

  void ASecondStartWithoutFilesOnlyBringsTheWindowBack() {
    MakeWindow();
    ShowWindow();
    TSingleInstance instance;
    ServeLaterStarts(instance);
    // Minimizing first means that the window coming back proves the second start reached it.
    window_->showMinimized();
    QTRY_VERIFY(window_->isMinimized());
    QProcess second;
    second.start(QStringLiteral(KORVEL_PROGRAM_PATH), {});
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY(!window_->isMinimized());
    QVERIFY(window_->Player().FileName().empty());
  }

  void TheDesktopEntryOffersEveryFamilysFiles() {
    std::ifstream entry(KORVEL_DESKTOP_ENTRY);
    QStringList listed;
    for (std::string line; std::getline(entry, line);)
      if (line.starts_with("MimeType=")) listed = QString::fromStdString(line.substr(9)).split(';', Qt::SkipEmptyParts);
    // An entry file that fails to open leaves the list empty, and the test fails here.
    QVERIFY(!listed.isEmpty());
    const QMimeDatabase types;
    for (const TMediaFamily& family : MediaFamilies()) {
      for (const std::string_view extension : family.Extensions) {
        // A file name made from the lowercased extension lets the type database match by name.
        const QString name = "a" + QString::fromUtf8(extension.data(), qsizetype(extension.size())).toLower();
        const QList<QMimeType> candidates = types.mimeTypesForFileName(name);
        // An extension the desktop knows no type for cannot be offered by type.
        if (candidates.isEmpty()) continue;
        bool offered = false;
        // The extension counts as offered when any one of its candidate types is listed.
        for (const QMimeType& type : candidates) offered = offered || listed.contains(type.name());
        QVERIFY2(offered, qPrintable(name + " is offered under none of its types"));
      }
    }
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinOpenWithTest)
#include "korvel_win_open_with_test.moc"
