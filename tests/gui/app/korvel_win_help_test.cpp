// Help opens the manual installed beside the program, a local page that needs no network.
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/korvel_win.h"
#include "gui/app/fake_player_window.h"
#include "gui/support/gui_test_main.h"

namespace korvel::test {

// Takes the desktop's part: keeps what the program asks to open instead of opening it.
class TOpenedUrls : public QObject {
  Q_OBJECT

public:
  QList<QUrl> Urls;

public slots:
  void Open(const QUrl& url) { Urls.push_back(url); }
};

class KorvelWinHelpTest : public QObject {
  Q_OBJECT

private slots:
  void HelpOpensTheLocalManual() {
    TOpenedUrls opened;
    for (const QString scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(scheme, &opened, "Open");
    std::unique_ptr<TKorvelWin> window = MakeFakePlayerWindow();
    QVERIFY(ShowRestored(*window));
    window->Actions().Get(TKorvelCommand::Help)->trigger();
    for (const QString scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);

    QCOMPARE(opened.Urls.size(), 1);
    const QUrl manual = opened.Urls.front();
    QVERIFY2(manual.isLocalFile(), qPrintable(manual.toString()));
    QFile page(manual.toLocalFile());
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(manual.toLocalFile()));
    const QByteArray text = page.readAll();
    QVERIFY(text.contains("<h1>Korvel</h1>"));
    QVERIFY(!text.contains("://"));
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinHelpTest)
#include "korvel_win_help_test.moc"
