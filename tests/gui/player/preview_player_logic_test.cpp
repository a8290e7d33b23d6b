// The preview player's logic against a scripted engine: the edge cases a real file rarely shows.
#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "controls/qd_track_bar.h"
#include "gui/player/fake_player_engine.h"
#include "gui/support/gui_test_main.h"
#include "playback/player_steps.h"
#include "player/preview_player.h"
#include "player/video_panel.h"

namespace korvel::test {

namespace {

// A window with every control the player works on.
struct PlayerWindow {
  // Builds the player over a scripted engine and gives it a full set of controls inside one
  // window. AutoPlay is off, so an opened file stays stopped unless a test turns it back on.
  explicit PlayerWindow(FakeMedia media = {}) {
    auto engineOwned = std::make_unique<FakePlayerEngine>(media);
    // The raw pointer is taken before ownership moves into the player. After the move the
    // unique_ptr is empty, and the pointer stays valid only as long as the player lives.
    engine = engineOwned.get();
    player = std::make_unique<TPreviewPlayer>(std::move(engineOwned));
    player->AutoPlay = false;
    player->ErrorBox = false;
    auto* layout = new QVBoxLayout(&window);
    controls.StateLabel = new QLabel;
    controls.PositionLabel = new QLabel;
    controls.Container = new QScrollArea;
    controls.VideoPanel = new TVideoPanel;
    controls.SeekBar = new TQdTrackBar;
    controls.FineSeekBar = new TQdTrackBar;
    controls.FullScreenMenuItem = new QAction(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{controls.StateLabel, controls.PositionLabel, controls.Container,
                                                     controls.SeekBar, controls.FineSeekBar}) {
      layout->addWidget(w);
    }
    window.resize(400, 400);
    player->SetControls(controls);
    player->InstallHooks();
    // Shown so the layout gives the container a real viewport size, which the panel-fit check
    // reads.
    window.show();
  }

  // Members are destroyed in reverse order: the player goes first, then the controls record, and
  // the window last, deleting the widgets laid out in it.
  QWidget window;
  TPreviewPlayerControls controls;
  // Not owning: it points at the engine the player owns.
  FakePlayerEngine* engine = nullptr;
  std::unique_ptr<TPreviewPlayer> player;
};

}  // namespace

class PreviewPlayerLogicTest : public QObject {
  Q_OBJECT

private slots:
  // The engine reports no video size at open, so the panel starts at 1×1. Once the size is known
  // and the picture handler runs, the panel must fill the viewport along one side and keep the
  // 160×120 shape.
  void aVideoSizeLearnedWithTheFirstPictureFitsThePanel() {
    PlayerWindow w(FakeMedia{.videoSize = QSize()});
    QVERIFY(w.player->OpenFile("/media/late size.mp4"));
    QCOMPARE(w.controls.VideoPanel->size(), QSize(1, 1));
    w.engine->media_.videoSize = QSize(160, 120);
    // Calls the handler the player registered through SetHandlers, standing in for the first
    // picture. It is called unchecked, so an empty handler here would throw
    // std::bad_function_call.
    w.engine->handlers.pictureChanged();
    const QSize area = w.controls.Container->viewport()->size();
    const QSize panel = w.controls.VideoPanel->size();
    QVERIFY(panel.width() == area.width() || panel.height() == area.height());
    // This checks a 4:3 shape within rounding: 160×120 gives 160*3 − 120*4 = 0, and a one-pixel
    // error in height alone makes the difference 4.
    QVERIFY(qAbs(panel.width() * 3 - panel.height() * 4) <= 4);
  }

  // With no audio track the player asks the engine for track -1 yet keeps the chosen index 2. With
  // two tracks (indices 0 and 1), that choice of 2 becomes the last track, 1.
  void noAudioSelectsNoneAndKeepsTheChosenIndex() {
    PlayerWindow w(FakeMedia{.audioTracks = 0});
    w.player->SelectedAudioIndex = 2;
    QVERIFY(w.player->OpenFile("/media/silent.mp4"));
    QCOMPARE(w.engine->selectedAudio, std::vector<int>{-1});
    QCOMPARE(w.player->SelectedAudioIndex, 2);

    w.engine->media_.audioTracks = 2;
    QVERIFY(w.player->OpenFile("/media/two tracks.mp4"));
    QCOMPARE(w.engine->selectedAudio.back(), 1);
  }

  // A file of zero length opens but stays stopped even with AutoPlay. Every seek, step and mark is
  // refused, a step and a position update reach the engine as no seek at all, and the seek bar
  // shows neither thumb nor selection.
  void zeroDurationRefusesSeekingAndMarking() {
    PlayerWindow w(FakeMedia{.duration = 0.0});
    w.player->AutoPlay = true;
    QVERIFY(w.player->OpenFile("/media/still.mp4"));
    QCOMPARE(w.player->State(), kPlayerStopped);
    QVERIFY(!w.player->SetPosition(1.0));
    QVERIFY(!w.player->CanStep());
    QVERIFY(!w.player->MarkSelStart());
    QVERIFY(!w.player->MarkSelEnd());
    QVERIFY(!w.player->SelectionValid());
    w.player->StepForward(kStepSecond);
    w.player->UpdatePosition();
    QVERIFY(w.engine->seeks.empty());
    QVERIFY(!w.controls.SeekBar->ThumbVisible());
    QVERIFY(!w.controls.SeekBar->HasSelection());
    QCOMPARE(w.controls.PositionLabel->text(), QStringLiteral("0:00:00.00 / 0:00:00.00"));
  }

  // With no marks set, the selection is the whole file, 0 to 30 s. Both bars show it from their
  // minimum to their maximum, both at the start and at the end of the file.
  void defaultMarksSitAtTheEndsOfBothBars() {
    PlayerWindow w(FakeMedia{.duration = 30.0});
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    QCOMPARE(w.player->SelStart(), 0.0);
    QCOMPARE(w.player->SelEnd(), 30.0);
    w.player->UpdatePosition();
    // At 0 the fine bar's left half-window is empty, at the duration its right one.
    for (const bool atEnd : {false, true}) {
      if (atEnd) w.player->GoToEnd();
      QVERIFY(w.controls.SeekBar->HasSelection());
      QCOMPARE(w.controls.SeekBar->SelStart(), 0);
      QCOMPARE(w.controls.SeekBar->SelEnd(), w.controls.SeekBar->maximum());
      QVERIFY(w.controls.FineSeekBar->HasSelection());
      QCOMPARE(w.controls.FineSeekBar->SelStart(), 0);
      QCOMPARE(w.controls.FineSeekBar->SelEnd(), w.controls.FineSeekBar->maximum());
    }
    // A start mark at the very end or an end mark at 0 would leave an empty selection, so both are
    // refused. Marking the same default end or start again succeeds.
    QVERIFY2(!w.player->MarkSelStart(), "no start mark at the duration");
    QVERIFY(w.player->MarkSelEnd());
    QCOMPARE(w.player->SelEnd(), 30.0);
    w.player->GoToStart();
    QVERIFY2(!w.player->MarkSelEnd(), "no end mark at 0");
    QVERIFY(w.player->MarkSelStart());
    QCOMPARE(w.player->SelStart(), 0.0);
  }

  // A start mark 5 ms before the end mark (5.0 against 5.005) sends the end mark back to the
  // duration, 20. An end mark before the start (3.0 against 5.0) sends the start back to 0.
  void markRulesMoveTheOtherMark() {
    PlayerWindow w(FakeMedia{.duration = 20.0});
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.player->SetPosition(5.005);
    QVERIFY(w.player->MarkSelEnd());
    w.player->SetPosition(5.0);
    QVERIFY(w.player->MarkSelStart());
    QCOMPARE(w.player->SelEnd(), 20.0);
    w.player->SetPosition(3.0);
    QVERIFY(w.player->MarkSelEnd());
    QCOMPARE(w.player->SelStart(), 0.0);
    QCOMPARE(w.player->SelEnd(), 3.0);
  }

  // The fake engine floors to its 25 fps frames: a hundredth back from 1.0 is 0.99, and 0.99 /
  // 0.04 = 24.75 floors to frame 24, time 0.96. The player keeps 0.99 and marks at 0.98. A frame
  // step from 0.98 lands on 0.94, so steps count from the position asked for, not from the frame
  // shown.
  void positionBetweenFramesIsThePositionAskedFor() {
    PlayerWindow w;
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.player->SetPosition(1.0);
    w.player->StepBack(kStepHundredth);
    // The engine shows the frame at 0.96; the player is at 0.99 all the same.
    QCOMPARE(w.engine->Position().value(), 0.96);
    QCOMPARE(w.player->GetPosition().value(), 0.99);
    w.player->StepBack(kStepHundredth);
    QCOMPARE(w.player->GetPosition().value(), 0.98);
    QVERIFY(w.player->MarkSelStart());
    QCOMPARE(w.player->SelStart(), 0.98);
    w.player->StepBack(kStepFrame);
    QVERIFY(qAbs(w.player->GetPosition().value() - 0.94) < 1e-9);
  }

  // From 5.0 s in the default 10 s, 25 fps file: Page Down goes back a second and Page Up forward
  // one. Left and Right move a frame (0.04 s), with Ctrl a second; Down and Up move a hundredth.
  void keyTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("expected");
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 4.0;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << 6.0;
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << 4.96;
    QTest::newRow("ctrl left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 4.0;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << 5.04;
    QTest::newRow("ctrl right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << 6.0;
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 4.99;
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << 5.01;
  }

  void keyTable() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, expected);
    PlayerWindow w;
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.player->SetPosition(5.0);
    QTest::keyClick(w.controls.SeekBar, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(qAbs(w.player->GetPosition().value() - expected) < 1e-9);
    // The seek bar runs 0 to 10000 over the duration: 4.96 s of 10 s is 4960.
    QCOMPARE(w.controls.SeekBar->value(), int(expected / 10.0 * 10000));
  }

  // A modified key is ignored; a plain Space toggles play and pause from either bar.
  void otherKeysPlayAndPauseUnlessModified() {
    PlayerWindow w;
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    QTest::keyClick(w.controls.SeekBar, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.player->State(), kPlayerStopped);
    QTest::keyClick(w.controls.SeekBar, Qt::Key_Space);
    QCOMPARE(w.player->State(), kPlayerPlaying);
    QTest::keyClick(w.controls.FineSeekBar, Qt::Key_Space);
    QCOMPARE(w.player->State(), kPlayerPaused);
  }

  // On the fine bar Home and End step 10 s back and forward (30 → 20, then 20 → 30 → 40). Home on
  // the main bar goes to 0.
  void fineBarHomeAndEndStepTenSeconds() {
    PlayerWindow w(FakeMedia{.duration = 60.0});
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.player->SetPosition(30.0);
    QTest::keyClick(w.controls.FineSeekBar, Qt::Key_Home);
    QCOMPARE(w.player->GetPosition().value(), 20.0);
    QTest::keyClick(w.controls.FineSeekBar, Qt::Key_End);
    QTest::keyClick(w.controls.FineSeekBar, Qt::Key_End);
    QCOMPARE(w.player->GetPosition().value(), 40.0);
    QTest::keyClick(w.controls.SeekBar, Qt::Key_Home);
    QCOMPARE(w.player->GetPosition().value(), 0.0);
  }

  void fullScreenOnAndOff() {
    PlayerWindow w;
    // Taken before full screen so the panel's return to this same parent can be checked.
    QWidget* const viewport = w.controls.Container->viewport();
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.player->SetFullScreen(true);
    QVERIFY(w.player->IsFullScreen());
    // In full screen the panel is a top-level window of its own.
    QVERIFY(w.controls.VideoPanel->isWindow());
    // In full screen the panel takes the keys: Esc leaves it, the panel back in its place.
    QTest::keyClick(w.controls.VideoPanel, Qt::Key_Escape);
    QVERIFY(!w.player->IsFullScreen());
    QVERIFY(!w.controls.VideoPanel->isWindow());
    QCOMPARE(w.controls.VideoPanel->parentWidget(), viewport);
    QVERIFY(w.controls.VideoPanel->isVisible());

    // Full screen left on carries over to the next file once it plays.
    w.player->AutoPlay = true;
    // Full screen is asked for before the next file opens. With AutoPlay the new file plays and
    // the setting holds, while turning it off first leaves the next file windowed.
    w.player->SetFullScreen(true);
    QVERIFY(w.player->OpenFile("/media/b.mp4"));
    QVERIFY(w.player->IsFullScreen());
    w.player->SetFullScreen(false);
    QVERIFY(w.player->OpenFile("/media/c.mp4"));
    QVERIFY(!w.player->IsFullScreen());
  }

  // Esc on a seek bar fires the full-screen menu command once. The command is disabled beforehand,
  // and the check expects it enabled afterwards.
  void escOnASeekBarRunsTheCloseFullScreenCommand() {
    PlayerWindow w;
    QSignalSpy triggered(w.controls.FullScreenMenuItem, &QAction::triggered);
    w.controls.FullScreenMenuItem->setEnabled(false);
    QTest::keyClick(w.controls.SeekBar, Qt::Key_Escape);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(w.controls.FullScreenMenuItem->isEnabled());
  }

  // The end of a played selection is seen twice, by CheckPlayEnd and by the engine's own end. The
  // end handler must still run only once, leaving the player stopped at the start mark with the
  // engine's stop time cleared.
  void playingToTheEndMarkEndsOnceAtTheStartMark() {
    PlayerWindow w;
    int ends = 0;
    w.player->OnEnd = [&](TPreviewPlayer&) { ++ends; };
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.player->SetPosition(2.0);
    QVERIFY(w.player->MarkSelEnd());
    w.player->SetPosition(1.0);
    QVERIFY(w.player->MarkSelStart());
    w.player->Play();
    QCOMPARE(w.player->State(), kPlayerPlaying);
    QCOMPARE(w.engine->stopTime, std::optional<double>(2.0));
    // Before the end mark CheckPlayEnd returns {true, 50}; once the engine stands at 2.0 it
    // returns {false, 1000}.
    QCOMPARE(w.player->CheckPlayEnd(), std::make_pair(true, 50));
    // Moves the engine straight to the end mark, as playback would, without a seek being recorded.
    w.engine->position = 2.0;
    QCOMPARE(w.player->CheckPlayEnd(), std::make_pair(false, 1000));
    w.engine->ReachEnd();  // the engine's own end, a moment later
    QCOMPARE(ends, 1);
    QCOMPARE(w.player->State(), kPlayerStopped);
    QCOMPARE(w.player->GetPosition().value(), 1.0);
    QCOMPARE(w.engine->stopTime, std::nullopt);

    // Play at or after the end mark only goes back to the start mark.
    w.player->GoToSelEnd();
    w.player->Play();
    QCOMPARE(w.player->State(), kPlayerStopped);
    QCOMPARE(w.player->GetPosition().value(), 1.0);
  }

  // A file that can no longer be read or decoded stops the player where it was; it neither ends
  // (no rewind, no end handler) nor goes on claiming to play.
  void aPlaybackErrorStopsThePlayerWhereItWas_data() {
    // A failure counts as a state change only when the player was not already stopped.
    QTest::addColumn<int>("stateBefore");
    QTest::addColumn<int>("stateChanges");
    QTest::newRow("playing") << int(kPlayerPlaying) << 1;
    QTest::newRow("paused") << int(kPlayerPaused) << 1;
    QTest::newRow("already stopped") << int(kPlayerStopped) << 0;
  }
  void aPlaybackErrorStopsThePlayerWhereItWas() {
    QFETCH(int, stateBefore);
    QFETCH(int, stateChanges);
    PlayerWindow w;
    int ends = 0;
    w.player->OnEnd = [&](TPreviewPlayer&) { ++ends; };
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    QVERIFY(w.player->SetPosition(3.0));
    // Brings the position label to 3.00 before the failure, so the check after it shows the label
    // kept.
    w.player->UpdatePosition();
    if (stateBefore != kPlayerStopped) w.player->Play();
    if (stateBefore == kPlayerPaused) w.player->Pause();
    QCOMPARE(w.player->State(), stateBefore);
    int changes = 0;
    // Installed only once the wanted state is reached, so only the failure's changes are counted.
    w.player->OnStateChange = [&](TPreviewPlayer&, int32_t) { ++changes; };

    // The fake engine closes itself here, so its Duration reads 0 and its Position none. The
    // labels still showing 3.00 and 10.00, and IsOpen() still being true, show the player does not
    // take these from the engine after the failure.
    w.engine->FailPlaying();
    QCOMPARE(changes, stateChanges);
    QCOMPARE(w.player->State(), kPlayerStopped);
    QCOMPARE(w.controls.StateLabel->text(), QStringLiteral("a.mp4 : Stopped"));
    QCOMPARE(w.controls.PositionLabel->text(), QStringLiteral("0:00:03.00 / 0:00:10.00"));
    QCOMPARE(ends, 0);
    QVERIFY(w.player->IsOpen());
  }

  // A name with markup-like text and a trailing space is shown as plain text, character for
  // character, followed by a spaced colon and the state. Closing clears the label.
  void stateLabelShowsTheFileNameAsPlainText() {
    PlayerWindow w;
    w.player->AutoPlay = true;
    QVERIFY(w.player->OpenFile("/media/<b>x &amp; y.mp4 "));
    QCOMPARE(w.player->FileName(), std::filesystem::path("/media/<b>x &amp; y.mp4 "));
    QCOMPARE(w.controls.StateLabel->textFormat(), Qt::PlainText);
    QCOMPARE(w.controls.StateLabel->text(), QStringLiteral("<b>x &amp; y.mp4  : Playing..."));
    QCOMPARE(w.controls.PositionLabel->text(), QStringLiteral("0:00:00.00 / 0:00:10.00"));
    w.player->CloseFile();
    QCOMPARE(w.controls.StateLabel->text(), QString());
    QCOMPARE(w.player->State(), kPlayerClosed);
  }

  // A file that cannot seek allows only position 0 and an end mark. The end mark is then taken
  // from the seek bar: 2500 of 10000 over 10 s is 2.5 s.
  void aFileThatCannotSeekOnlyGoesToItsStart() {
    PlayerWindow w(FakeMedia{.canSeek = false});
    QVERIFY(w.player->OpenFile("/media/a.ts"));
    QVERIFY(!w.player->CanStep());
    QVERIFY(!w.player->CanMarkStart());
    QVERIFY(w.player->CanMarkEnd());
    QVERIFY(!w.player->SetPosition(3.0));
    QVERIFY(w.player->SetPosition(0.0));
    // The end mark comes from where the seek bar stands.
    w.controls.SeekBar->setValue(2500);
    QVERIFY(w.player->MarkSelEnd());
    QCOMPARE(w.player->SelEnd(), 2.5);
  }

  // With the default 10 s file, a notch up raises the bar by 120 and a notch down lowers it by 67,
  // from 1120 to 1053.
  void wheelMovesTheSeekBarByTheFileLength() {
    PlayerWindow w;
    QVERIFY(w.player->OpenFile("/media/a.mp4"));
    w.controls.SeekBar->setValue(1000);
    const auto turn = [&](int delta) {
      const QPointF centre = w.controls.SeekBar->rect().center();
      // An angle delta of 120 is one wheel notch in Qt's eighths of a degree (15°).
      QWheelEvent wheel(centre, w.controls.SeekBar->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w.controls.SeekBar, &wheel);
    };
    turn(120);
    QCOMPARE(w.controls.SeekBar->value(), 1120);
    turn(-120);
    QCOMPARE(w.controls.SeekBar->value(), 1120 - 67);
  }

  // A failed open leaves the player closed, with no file name and nothing to play.
  void aFileThatDoesNotOpenLeavesThePlayerClosed() {
    PlayerWindow w(FakeMedia{.opens = false});
    QVERIFY(!w.player->OpenFile("/media/broken.mp4"));
    QCOMPARE(w.player->State(), kPlayerClosed);
    QVERIFY(w.player->FileName().empty());
    QVERIFY(!w.player->CanPlay());
  }
};

}  // namespace korvel::test

KORVEL_GUI_TEST_MAIN(korvel::test::PreviewPlayerLogicTest)
#include "preview_player_logic_test.moc"
