// The browser in the main window: a file dragged from the list onto the video opens in the
// player, every way of opening a file passes the browser's checks, the Folder and File pages
// turn as a person chooses a folder, and the browser speaks the chosen language.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

#include "app/korvel_win.h"
#include "app/media_browser.h"
#include "controls/j_dir_tree2.h"
#include "controls/j_page_control.h"
#include "gui/app/browser_test_support.h"
#include "gui/player/fake_player_engine.h"
#include "gui/support/gui_test_main.h"
#include "player/preview_player.h"

namespace korvel::test {

namespace fs = std::filesystem;

// Each test starts from cleared settings, an empty "window" folder under the sandboxed user's
// Videos, and a freshly restored window over the fake player.
class KorvelWinBrowserTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TKorvelWin> window_;
  fs::path folder_;

  QTreeWidget* List() const { return window_->Browser().FileList(); }
  void Select(const fs::path& name) {
    window_->Browser().SelectFileInBrowser(folder_ / name);
    // The selection must land on exactly that file, not merely on some item.
    QVERIFY(List()->currentItem());
    QCOMPARE(TJDirTree2::ItemPath(List()->currentItem()), folder_ / name);
  }
  void Drop(QMimeData& data) {
    QWidget* target = window_->VideoArea()->viewport();
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // The viewport has to accept the drag enter; only then is the drop sent to the same centre
    // point.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
  }

  TJPageControl& Pages() const { return *window_->Browser().Pages(); }
  // Whether the tab of page carries the yellow bar along its top edge.
  bool MarkedTab(int page) const {
    const QImage tabs = Pages().tabBar()->grab().toImage();
    const QRect tab = Pages().tabBar()->tabRect(page);
    // Samples one pixel below the top edge at the tab's centre and compares it with pure yellow.
    return tabs.pixelColor(tab.center().x(), tab.top() + 1) == QColor(Qt::yellow);
  }
  void ClickTab(int page) {
    QTest::mouseClick(Pages().tabBar(), Qt::LeftButton, {}, Pages().tabBar()->tabRect(page).center());
  }
  void ChooseLanguage(const char* file) {
    // Choosing one rebuilds the menu: its items go.
    QAction* chosen = nullptr;
    for (QAction* language : window_->Menu(TKorvelMenu::Language)->actions())
      if (language->text().endsWith(QLatin1String(file))) chosen = language;
    QVERIFY(chosen);
    chosen->trigger();
  }

private slots:
  void init() {
    QSettings("Quendar", "Korvel").clear();
    folder_ = TestUserFolders().Home() / "Videos" / "window";
    fs::create_directories(folder_);
    window_ = std::make_unique<TKorvelWin>(TKorvelWinSetup{.Engine = std::make_unique<FakePlayerEngine>(),
                                                           .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Restored comes later than the window being shown, so the tests must not begin before it.
    QTRY_VERIFY(window_->Restored());
  }
  void cleanup() {
    // The clip list is emptied and marked unchanged before the window goes, and the folder is
    // removed so that the next test starts empty.
    window_->ClipList().Clear();
    window_->ClipList().SetChanged(false);
    window_.reset();
    fs::remove_all(folder_);
  }

  void AFileDraggedFromTheListOntoTheVideoOpensAfterTheRepairQuestion() {
    fs::copy_file(FixturePath("avi_xvid_mp3_noidx1.avi"), folder_ / "broken.avi");
    window_->Browser().RefreshFileList();
    Select("broken.avi");
    // The model's own mime data for the selection, as a real drag from the list would carry it;
    // the caller owns the new object.
    std::unique_ptr<QMimeData> data(List()->model()->mimeData(List()->selectionModel()->selectedIndexes()));
    // The single message is answered with button 2, after which the player must hold the dropped
    // file.
    const ModalScript script({PressButton(2)});
    Drop(*data);
    QCOMPARE(script.Messages().size(), size_t{1});
    QCOMPARE(window_->Player().FileName(), folder_ / "broken.avi");
  }

  void AFileDroppedFromElsewhereIsCheckedToo() {
    // 64 repeated characters under an .avi name: a file that no analyzer accepts.
    WriteText(folder_ / "noise.avi", std::string(64, '\x5A'));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder_ / "noise.avi").string()))});
    const ModalScript script({PressButton(1)});
    Drop(data);
    // QTRY_COMPARE because the message may come after the drop returns; the player must stay empty
    // afterwards.
    QTRY_COMPARE(script.Messages(), std::vector<QString>{"The format of this file is not supported."});
    QVERIFY(window_->Player().FileName().empty());
  }

  void TheBrowserShowsTheFilesFirstWithTheYellowMarkOnTheFileTab() {
    QCOMPARE(Pages().currentIndex(), TMediaBrowser::kFilePage);
    QVERIFY(List()->isVisible());
    QVERIFY(!window_->Browser().Tree()->isVisible());
    QVERIFY(MarkedTab(TMediaBrowser::kFilePage));
    QVERIFY(!MarkedTab(TMediaBrowser::kFolderPage));

    ClickTab(TMediaBrowser::kFolderPage);
    QVERIFY(window_->Browser().Tree()->isVisible());
    QVERIFY(!List()->isVisible());
    QVERIFY(MarkedTab(TMediaBrowser::kFolderPage));
    QVERIFY(!MarkedTab(TMediaBrowser::kFilePage));
  }

  // Picking a folder with one click only shows where it is; a double-click takes the user to its
  // files.
  void ADoubleClickedFolderTurnsToTheFilePageWithItsFiles() {
    fs::copy_file(FixturePath("avi_xvid_mp3.avi"), folder_ / "beach.avi");
    // Showing the parent folder makes Videos the tree's current item, whose children include
    // folder_.
    window_->Browser().ShowFolder(folder_.parent_path());
    ClickTab(TMediaBrowser::kFolderPage);
    TJDirTree2& tree = *window_->Browser().Tree();
    QTreeWidgetItem* videos = tree.currentItem();
    tree.expandItem(videos);
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < videos->childCount(); ++i)
      if (TJDirTree2::ItemPath(videos->child(i)) == folder_) node = videos->child(i);
    QVERIFY(node);
    const QPoint at = tree.visualItemRect(node).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    // The tree reports the folder with a trailing separator, so it is compared with folder_ / "",
    // for example ".../Videos/window/".
    QCOMPARE(tree.CurrentPath(), folder_ / "");
    QCOMPARE(Pages().currentIndex(), TMediaBrowser::kFolderPage);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(Pages().currentIndex(), TMediaBrowser::kFilePage);
    QCOMPARE(List()->topLevelItemCount(), 1);
    QCOMPARE(List()->topLevelItem(0)->text(0), QString("beach.avi"));
  }

  void SelectingAFileTurnsToTheFilePage() {
    fs::copy_file(FixturePath("avi_xvid_mp3.avi"), folder_ / "beach.avi");
    ClickTab(TMediaBrowser::kFolderPage);
    Select("beach.avi");
    QCOMPARE(Pages().currentIndex(), TMediaBrowser::kFilePage);
    QVERIFY(List()->isVisible());
  }

  void TheTabsTheHeadingsAndTheComputerSpeakTheChosenLanguage_data() {
    QTest::addColumn<QString>("file");
    // The order is: both tab texts, the list's three column headings, then the tree's computer
    // node.
    QTest::addColumn<QStringList>("words");  // tabs, headings, the computer node
    QTest::newRow("English") << "g0409_eng.ini"
                             << QStringList{"Folder", "File", "File name", "Size", "Date", "Computer"};
    QTest::newRow("Japanese") << "g0411_jpn.ini"
                              << QString::fromUtf8("フォルダー|ファイル|ファイル名|サイズ|日付|コンピューター").split('|');
  }
  void TheTabsTheHeadingsAndTheComputerSpeakTheChosenLanguage() {
    QFETCH(QString, file);
    QFETCH(QStringList, words);
    // From the other language first, so that every word has to change.
    ChooseLanguage(file == "g0409_eng.ini" ? "g0411_jpn.ini" : "g0409_eng.ini");
    ChooseLanguage(file.toLatin1().constData());
    const QTreeWidgetItem* headings = List()->headerItem();
    const QStringList shown{Pages().tabText(0),  Pages().tabText(1),  headings->text(0),
                            headings->text(1), headings->text(2), window_->Browser().Tree()->ComputerNode()->text(0)};
    QCOMPARE(shown, words);
    // The test switches back to English so that later tests find English texts.
    ChooseLanguage("g0409_eng.ini");
  }

  void TheColourChosenInTheFileListMenuIsKept() {
    window_->Actions().Get(TKorvelCommand::BackgroundSilver)->trigger();
    // Silver is colour index 3, both in the browser and as it is saved.
    QCOMPARE(window_->Browser().ColourIndex(), 3);
    QVERIFY(window_->Actions().Get(TKorvelCommand::BackgroundSilver)->isChecked());
    // Closing the window writes the chosen index into the settings.
    window_->close();
    QCOMPARE(window_->Settings().BrowserColorIndex, 3);
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinBrowserTest)
#include "korvel_win_browser_test.moc"
