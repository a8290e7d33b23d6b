// The main window from a media file to a saved project, as a person does it: open the file, play,
// pause, step, mark the start and the end, add the clip and save. The fixture has a colour per
// frame, so the thumbnail in the project file tells which frame it shows.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "app/korvel_win.h"
#include "app/play_strip.h"
#include "base/ini_file.h"
#include "base/time_text.h"
#include "controls/my_msg_box_win.h"
#include "controls/qd_track_bar.h"
#include "gui/support/gui_test_main.h"
#include "gui/support/modal_answer.h"
#include "player/mpv_player_engine.h"
#include "player/preview_player.h"
#include "project/bitmap.h"
#include "project/clip_image.h"
#include "project/clip_list.h"
#include "project/project_commands.h"
#include "project/project_file.h"
#include "support/temp_dir.h"

namespace korvel::test {

namespace {

namespace fs = std::filesystem;

// The colour of frame n of the player fixtures.
QColor FrameColour(int n) { return QColor(n % 4 * 85, n / 4 % 4 * 85, n / 16 % 4 * 85); }

// A thumbnail's colour as the project file holds it, at x and y quarters of its width and height.
QColor ThumbnailColour(const std::string& text, int xQuarters = 2, int yQuarters = 2) {
  TClipImage image;
  image.SetText(text);
  const auto bitmap = DecodeBmpFile(image.MakePicture());
  if (!bitmap) return {};
  const BgrPixel pixel = bitmap->At(bitmap->Width() * xQuarters / 4, bitmap->Height() * yQuarters / 4);
  return QColor(pixel.r, pixel.g, pixel.b);
}

bool NearColour(const QColor& a, const QColor& b) {
  return a.isValid() && qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 && qAbs(a.blue() - b.blue()) <= 24;
}

}  // namespace

class KorvelWinPlayTest : public QObject {
  Q_OBJECT

  // The window on the real player, shown and with its work state back; null when it never was.
  static std::unique_ptr<TKorvelWin> ShownWindow() {
    auto window = std::make_unique<TKorvelWin>(
        TKorvelWinSetup{.Engine = std::make_unique<MpvPlayerEngine>(MpvPlayerEngine::Options{.audioOutput = "null"}),
                        .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
    window->Player().ErrorBox = false;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    if (!QTest::qWaitFor([&] { return window->Restored(); })) return nullptr;
    return window;
  }

private slots:
  void init() {
    std::error_code ignored;
    fs::remove(DefaultWorkStatePath(), ignored);
    QSettings("Quendar", "Korvel").clear();
  }

  void aClipMarkedInThePlayerIsSavedWithItsTimesAndItsFirstFrame() {
    TKorvelWin window(
        TKorvelWinSetup{.Engine = std::make_unique<MpvPlayerEngine>(MpvPlayerEngine::Options{.audioOutput = "null"}),
                        .LanguageFolder = KORVEL_LANGUAGE_SOURCE_DIR});
    window.Player().ErrorBox = false;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.Restored());
    TPlayStrip& strip = *window.PlayStrip();
    QCOMPARE(strip.CurrentTimeCap->text(), QStringLiteral("00:00:00.00/00:00:00.00"));

    // Opening plays at once.
    QVERIFY(window.OpenMediaFile(Fixture("player_colours.avi")));
    QCOMPARE(window.Player().State(), kPlayerPlaying);
    QTRY_VERIFY_WITH_TIMEOUT(window.Player().GetPosition().value_or(0) > 0.2, 10000);
    QTest::mouseClick(strip.BtnPause, Qt::LeftButton);
    QCOMPARE(window.Player().State(), kPlayerPaused);
    const double paused = window.Player().GetPosition().value();
    QVERIFY(paused < 0.8);

    // Three frames on with the arrow key on the seek bar, then the start mark.
    strip.SeekTrack->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(strip.SeekTrack, Qt::Key_Right);
    QVERIFY(qAbs(window.Player().GetPosition().value() - (paused + 0.12)) < 1e-9);
    QTest::mouseClick(strip.BtnSelStart, Qt::LeftButton);
    const double start = window.Player().SelStart();
    QCOMPARE(start, window.Player().GetPosition().value());
    // A second on with Ctrl+Right, then the end mark with Alt+Right.
    QTest::keyClick(strip.SeekTrack, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(strip.SeekTrack, Qt::Key_Right, Qt::AltModifier);
    const double end = window.Player().SelEnd();
    QVERIFY(qAbs(end - (start + 1.0)) < 1e-9);

    QTest::mouseClick(strip.BtnAddClip, Qt::LeftButton);
    QCOMPARE(window.ClipList().Count(), 1);

    TempDir folder;
    const fs::path project = folder / "marked.korvelproj";
    window.ProjectCommands().ChooseFile = [&](const TFileDialogRequest&) { return project; };
    window.Actions().Get(TKorvelCommand::SaveProject)->trigger();
    QVERIFY(fs::exists(project));

    const auto saved = IniFile::Load(project);
    QVERIFY(saved);
    QCOMPARE(saved->ReadInteger("Clip", "ClipCount", 0), 1);
    QCOMPARE(saved->ReadString("Clip0", "FileName", ""), Fixture("player_colours.avi").string());
    QCOMPARE(saved->ReadInteger("Clip0", "StartTime", 0), PlayerTimeToMs(start));
    QCOMPARE(saved->ReadInteger("Clip0", "EndTime", 0), PlayerTimeToMs(end));
    QCOMPARE(saved->ReadInteger("Clip0", "TotalTime", 0), 2000);
    // The frame on screen at the start mark: the one whose time the mark is.
    const int frame = static_cast<int>(std::lround(start * 25));
    const QColor thumbnail = ThumbnailColour(saved->ReadString("Clip0", "ClipImage", ""));
    QVERIFY2(NearColour(thumbnail, FrameColour(frame)),
             qPrintable(QStringLiteral("thumbnail %1, frame %2 is %3").arg(thumbnail.name()).arg(frame).arg(FrameColour(frame).name())));
  }

  // What people bring today, and damaged files: the window opens each one that holds pictures,
  // refuses the rest, and stays up through them all, one after another as a person browses.
  void todaysFilesAndDamagedOnesOpenOneAfterAnother() {
    const auto shown = ShownWindow();
    QVERIFY(shown);
    TKorvelWin& window = *shown;
    // A damaged file is offered a repair, which the user declines to open it as it is; a file no
    // family describes is refused with a word to the user, who closes it.
    struct Shape {
      const char* name;
      bool asked;
      bool opens;
    };
    const Shape files[] = {
        {"phone_hevc_rotate270.mov", false, true}, {"hevc10_open_gop.mp4", false, true},
        {"hevc_open_gop.ts", false, true},         {"ts_h264_bf2_aac.ts", false, true},
        {"asf_wmv2_damaged.wmv", false, true},     {"avi_xvid_mp3_truncated.avi", true, true},
        {"mkv_mpeg4_mp3.mkv", true, false},        {"player_random_bytes.mp4", true, false},
        {"tiny_15_bytes.bin", true, false},
    };
    for (const auto& [name, asked, opens] : files) {
      const ModalAnswer answer([](QWidget& modal) {
        auto& box = dynamic_cast<TMyMsgBoxWin&>(modal);
        if (box.Btn2()->isVisible()) QTest::mouseClick(box.Btn2(), Qt::LeftButton);
        else modal.close();
      });
      QCOMPARE(window.OpenMediaFile(Fixture(name)), opens);
      QVERIFY2(answer.Answered() == asked, name);
      if (!opens) continue;
      QVERIFY2(!window.Player().GrabCurrentImage().isNull(), name);
      window.Player().Play();
      QTest::qWait(300);
      window.Player().Pause();
      QVERIFY2(window.isVisible(), name);
    }
  }

  // A portrait phone video aborted the program when it was opened. Its picture has four coloured
  // quarters stored yellow, green / red, black, with a quarter turn anticlockwise to show it.
  void aPortraitPhoneVideoIsShownAndThumbnailedUpright() {
    const auto shown = ShownWindow();
    QVERIFY(shown);
    TKorvelWin& window = *shown;
    TPlayStrip& strip = *window.PlayStrip();

    QVERIFY(window.OpenMediaFile(Fixture("phone_hevc_rotate90.mov")));
    QTest::mouseClick(strip.BtnPause, Qt::LeftButton);
    QVERIFY(window.Player().SetPosition(0.8));
    QTest::mouseClick(strip.BtnSelEnd, Qt::LeftButton);
    QVERIFY(window.Player().SetPosition(0.2));
    QTest::mouseClick(strip.BtnSelStart, Qt::LeftButton);
    QTest::mouseClick(strip.BtnAddClip, Qt::LeftButton);
    QCOMPARE(window.ClipList().Count(), 1);

    const std::string thumbnail = window.ClipList().Get(0)->ClipImage.Text();
    const std::pair<QPoint, QColor> upright[] = {
        {{1, 1}, Qt::green}, {{3, 1}, Qt::black}, {{1, 3}, Qt::yellow}, {{3, 3}, Qt::red}};
    for (const auto& [quarter, colour] : upright) {
      const QColor shown = ThumbnailColour(thumbnail, quarter.x(), quarter.y());
      QVERIFY2(NearColour(shown, colour), qPrintable(QStringLiteral("quarter %1,%2 is %3, not %4")
                                                         .arg(quarter.x()).arg(quarter.y()).arg(shown.name(), colour.name())));
    }
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::KorvelWinPlayTest)
#include "korvel_win_play_test.moc"
