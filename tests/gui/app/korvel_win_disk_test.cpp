// The browser follows the disk: what another program writes into the shown folder shows without a
// click, and what the window itself writes or links is listed and selected. Its folder and
// columns come back at the next start.
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/clip_panel.h"
#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "app/wizards/pdce_wizard.h"
#include "app/wizards/tool_comm_wizard.h"
#include "controls/j_dir_tree2.h"
#include "controls/movie_clip.h"
#include "gui/app/browser_test_support.h"
#include "gui/app/fake_player_window.h"
#include "gui/support/gui_test_main.h"
#include "gui/wizards/wizard_driver.h"
#include "player/preview_player.h"
#include "project/clip_list.h"

namespace korvel::test {

namespace fs = std::filesystem;

// Each test starts with no saved settings and a fresh folder holding one video, and makes the
// window only when it calls ShowWindow. cleanup empties the clip list and clears its changed flag
// before destroying the window, then deletes the folder with everything the test wrote into it.
class KorvelWinDiskTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;
  fs::path folder_;
  fs::path file_;

  // The window is made only here, so a test can fill the folder before the browser first reads it.
  void ShowWindow() {
    window_ = MakeFakePlayerWindow();
    QVERIFY(ShowRestored(*window_));
  }
  QTreeWidget* List() const { return window_->Browser().FileList(); }
  // The list's row of name; null when it is not listed.
  QTreeWidgetItem* Row(const std::string& name) const {
    // Rows are matched by full path against folder_ / name, so a file of the same name in another
    // folder is never returned.
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      if (TJDirTree2::ItemPath(List()->topLevelItem(i)) == folder_ / name) return List()->topLevelItem(i);
    return nullptr;
  }
  // Reads the size column and gives an empty string while the row is missing, so QTRY_COMPARE
  // keeps polling instead of dereferencing null.
  QString SizeText(const std::string& name) const { return Row(name) ? Row(name)->text(1) : QString(); }
  std::vector<fs::path> Selected() const {
    std::vector<fs::path> files;
    for (const QTreeWidgetItem* item : List()->selectedItems()) files.push_back(TJDirTree2::ItemPath(item));
    return files;
  }
  // The clip of the first second of file, as I, O and A make it.
  void AddClipOf(const fs::path& file) {
    // Every step is verified, so a failed open or mark stops the test here rather than adding a
    // wrong clip.
    QVERIFY(window_->OpenMediaFile(file));
    window_->Player().Pause();
    QVERIFY(window_->Player().SetPosition(0.0));
    QVERIFY(window_->Player().MarkSelStart());
    QVERIFY(window_->Player().SetPosition(1.0));
    QVERIFY(window_->Player().MarkSelEnd());
    window_->Actions().Get(TKorvelCommand::AddClip)->trigger();
  }

private slots:
  void init() {
    // Clearing the stored settings makes each test a fresh start, with no folder or column widths
    // left by an earlier test.
    QSettings("Quendar", "Korvel").clear();
    file_ = VideoFolderWithOneFile("disk");
    folder_ = file_.parent_path();
  }
  void cleanup() {
    // window_ is still null when a test failed before ShowWindow.
    if (window_) {
      window_->ClipList().Clear();
      window_->ClipList().SetChanged(false);
    }
    window_.reset();
    fs::remove_all(folder_);
  }

  void WhatAnotherProgramWritesShowsWithoutAClick() {
    ShowWindow();
    window_->Browser().SelectFileInBrowser(file_);
    WriteText(folder_ / "copying.avi", std::string(1000, 'x'));
    QTRY_VERIFY(Row("copying.avi"));
    QTRY_COMPARE(SizeText("copying.avi"), QString("1 KB"));
    {
      std::ofstream grow(folder_ / "copying.avi", std::ios::app | std::ios::binary);
      // The stream is closed at the end of the scope, so the data is on disk before the wait.
      // Worked size: 1000 + 3,145,728 = 3,146,728 bytes, which is about 3,072.98 KB and shows as
      // "3,073 KB".
      grow << std::string(3 << 20, 'x');
    }
    QTRY_COMPARE(SizeText("copying.avi"), QString("3,073 KB"));
    fs::remove(folder_ / "copying.avi");
    QTRY_VERIFY(!Row("copying.avi"));
    // The list changed three times without losing the user's selection of the first file.
    QCOMPARE(Selected(), std::vector<fs::path>{file_});
  }

  void TheSelectionAndTheTopRowStayWhileTheFolderChanges() {
    // Sixty files, take10 to take69: two-digit numbers sort the same by name and by number.
    for (int i = 10; i < 70; ++i) WriteText(folder_ / ("take" + std::to_string(i) + ".avi"), "x");
    ShowWindow();
    window_->Browser().SelectFileInBrowser(folder_ / "take40.avi");
    // setSelected adds take42 to the selection without moving the current item, so two rows are
    // selected.
    Row("take42.avi")->setSelected(true);
    List()->scrollToItem(Row("take30.avi"), QAbstractItemView::PositionAtTop);
    QCOMPARE(List()->itemAt(0, 0), Row("take30.avi"));
    // Sorted in front of every row, and one of them gone.
    WriteText(folder_ / "a_first.avi", "x");
    fs::remove(folder_ / "take11.avi");
    QTRY_VERIFY(Row("a_first.avi") && !Row("take11.avi"));
    // A row was added above the top row and another removed above it, yet take30 stays at the top.
    QCOMPARE(List()->itemAt(0, 0), Row("take30.avi"));
    QCOMPARE(List()->currentItem(), Row("take40.avi"));
    QCOMPARE(Selected(), (std::vector<fs::path>{folder_ / "take40.avi", folder_ / "take42.avi"}));
  }

  void TheProducedFileIsListedAndSelected() {
    ShowWindow();
    AddClipOf(file_);
    QCOMPARE(window_->ClipList().Count(), 1);
    // The parent folder is shown, so the browser has to move to folder_ to list the produced file.
    window_->Browser().ShowFolder(folder_.parent_path());
    fs::path produced;
    WhenModal<TPdceWizardW>([&](TPdceWizardW* wizard) {
      produced = wizard->Destination();
      ProduceFromDest(*wizard);
      WaitForEnd(*wizard);
      Click(*wizard, "BtnClose");
      return true;
    });
    // trigger returns only after the modal wizard has closed, so the handler registered above has
    // already filled produced.
    window_->Actions().Get(TKorvelCommand::Produce)->trigger();
    QVERIFY(fs::exists(produced));
    QCOMPARE(produced.parent_path(), folder_);
    QCOMPARE(Selected(), std::vector<fs::path>{produced});
    QCOMPARE(List()->currentItem(), Row(produced.filename().string()));
  }

  void TheFileRepairedFromTheToolsMenuIsListedAndSelected() {
    const fs::path damaged = folder_ / "damaged.avi";
    fs::copy_file(FixturePath("avi_xvid_mp3_noidx1.avi"), damaged);
    ShowWindow();
    window_->Browser().ShowFolder(folder_.parent_path());
    fs::path repaired;
    WhenModal<TToolCommW>([&](TToolCommW* wizard) {
      WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        ChooseInFileDialog(*dialog, damaged);
        // The dialog's own accept checks the chosen file, and refuses while it does not know it
        // yet: it is asked again until it has closed.
        return !dialog->isVisible();
      });
      Click(*wizard, "BtnSetSrcFile");
      ProduceFromDest(*wizard);
      WaitForEnd(*wizard);
      repaired = wizard->Result();
      Click(*wizard, "BtnClose");
      return true;
    });
    window_->Actions().Get(TKorvelCommand::ReconstructAvi)->trigger();
    // The repaired copy is written beside the damaged file, with "_Re" after its stem.
    QCOMPARE(repaired, folder_ / "damaged_Re.avi");
    QCOMPARE(Selected(), std::vector<fs::path>{repaired});
  }

  void LinkingAClipSelectsItsFile() {
    ShowWindow();
    AddClipOf(file_);
    // The copy lies in a subfolder, so the browser is showing another folder when the clip's tile
    // is double-clicked.
    const fs::path elsewhere = folder_ / "other" / "sea.avi";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(file_, elsewhere);
    window_->Browser().SelectFileInBrowser(elsewhere);
    QVERIFY(window_->OpenMediaFile(elsewhere));
    QTest::mouseDClick(window_->ClipPanel()->TileOf(window_->ClipList().Get(0)), Qt::LeftButton, {}, QPoint(4, 10));
    QTRY_COMPARE(window_->Player().FileName(), file_);
    // folder_ / "" adds a trailing separator, the form CurrentPath gives for a folder.
    QCOMPARE(window_->Browser().Tree()->CurrentPath(), folder_ / "");
    QCOMPARE(Selected(), std::vector<fs::path>{file_});
  }

  void TheFolderAndTheColumnsComeBackAtTheNextStart() {
    ShowWindow();
    window_->Browser().ShowFolder(folder_);
    QHeaderView* header = List()->header();
    // These widths differ from the defaults, so matching them after the restart shows that they
    // were restored.
    header->resizeSection(0, 211);
    header->resizeSection(1, 97);
    header->resizeSection(2, 123);
    // The window is closed rather than only destroyed, so it writes its settings before the second
    // window reads them.
    QVERIFY(window_->close());
    window_.reset();
    ShowWindow();
    QCOMPARE(window_->Browser().Tree()->CurrentPath(), folder_ / "");
    QCOMPARE(List()->topLevelItemCount(), 1);
    header = List()->header();
    QCOMPARE(header->sectionSize(0), 211);
    QCOMPARE(header->sectionSize(1), 97);
    QCOMPARE(header->sectionSize(2), 123);
  }

  // A long name shows whole where the browser is wide enough; the width kept is the user's own.
  void TheNameColumnFillsTheRoomTheOtherColumnsLeave() {
    ShowWindow();
    const std::string longName = "a holiday by the sea with the whole family, second evening.avi";
    fs::copy_file(file_, folder_ / longName);
    window_->Browser().ShowFolder(folder_);
    auto* splitter = window_->findChild<QSplitter*>("Splitter");
    QVERIFY(splitter);
    QHeaderView* header = List()->header();
    header->resizeSection(0, 120);
    header->resizeSection(1, 70);
    header->resizeSection(2, 90);
    // room is the list's width left over once the size and third columns take their 70 and 90.
    const auto room = [&] { return List()->viewport()->width() - 70 - 90; };

    splitter->setSizes({700, 300});
    QTRY_VERIFY(room() > 120);
    // With the browser wide, the name column stretches to exactly the room left.
    QCOMPARE(header->sectionSize(0), room());
    const int nameWidth = List()->fontMetrics().horizontalAdvance(QString::fromStdString(longName));
    QVERIFY2(nameWidth + List()->iconSize().width() < header->sectionSize(0), qPrintable(QString::number(room())));

    splitter->setSizes({250, 750});
    QTRY_VERIFY(room() < 120);
    // With the browser narrow, the name column falls back to the user's 120 instead of shrinking,
    // and the other two keep their widths.
    QCOMPARE(header->sectionSize(0), 120);
    QCOMPARE(header->sectionSize(1), 70);
    QCOMPARE(header->sectionSize(2), 90);

    splitter->setSizes({700, 300});
    QVERIFY(window_->close());
    // The width that is saved is the user's 120, not the stretched width the column had while the
    // window was wide.
    QCOMPARE(window_->Settings().NameColumnWidth, 120);
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinDiskTest)
#include "korvel_win_disk_test.moc"
