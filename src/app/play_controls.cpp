/*
 * Ties the preview player to the play strip's buttons, seek bars and labels, to the video area and
 * to the clip list, through the window's shared command actions. The constructor sets up the
 * timers, builds the strip and video menus, connects each command to the player or the clip list,
 * binds the strip buttons to those actions and finally wires the player. From then on the player's
 * state changes drive command enabling, key frame marks and two polling timers. Marking a
 * selection start or end edits the linked clip's times or unlinks it, and adding a clip either
 * duplicates the linked clip or builds one from the selection. The destructor clears the player's
 * callbacks, which capture this.
 */
#include "app/play_controls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <limits>

#include "app/command_button.h"
#include "app/frame_dib.h"
#include "app/korvel_actions.h"
#include "app/play_strip.h"
#include "base/time_text.h"
#include "controls/qd_track_bar.h"
#include "controls/wait_cursor.h"
#include "playback/key_frame_marks.h"
#include "playback/linked_clip_marks.h"
#include "playback/play_command_states.h"
#include "playback/player_steps.h"
#include "playback/seek_bar_values.h"
#include "player/preview_player.h"
#include "player/video_panel.h"
#include "project/clip_list.h"
#include "project/clip_list_view.h"
#include "project/command_enabling.h"

namespace korvel {

namespace {

// Intervals in ms: the position is updated every 300 ms while playing, the first end check comes
// after 50 ms, and the seek bar focus is set in two steps 200 ms apart.
constexpr int kPlayPosInterval = 300;
constexpr int kChkPlayEndFirstInterval = 50;
constexpr int kSeekTrkFocusInterval = 200;
constexpr int kSeekTrkFocusSteps = 2;

}  // namespace

TPlayControls::TPlayControls(TPreviewPlayer& player, TClipList& clipList, TPlayStrip& strip, TVideoArea videoArea,
                             TKorvelActions& actions, QObject* parent)
    : QObject(parent), player_(player), clipList_(clipList), strip_(strip), videoArea_(videoArea), actions_(actions) {
  // The end check's timer gets no fixed interval here; each start call gives it one.
  playPosTimer_.setInterval(kPlayPosInterval);
  seekTrkFocusTimer_.setInterval(kSeekTrkFocusInterval);
  connect(&playPosTimer_, &QTimer::timeout, this, &TPlayControls::PlayPosTimerTick);
  connect(&chkPlayEndTimer_, &QTimer::timeout, this, &TPlayControls::ChkPlayEndTimerTick);
  connect(&seekTrkFocusTimer_, &QTimer::timeout, this, &TPlayControls::SeekTrkFocusTimerTick);
  BuildMenus();
  ConnectCommands();
  BindStripButtons();
  WirePlayer();
}

// The player is held by reference and its callbacks capture this; clearing them keeps it from
// calling into these controls once they are gone.
TPlayControls::~TPlayControls() {
  player_.OnStateChange = nullptr;
  player_.OnSelectionShown = nullptr;
  player_.OnEnd = nullptr;
}

void TPlayControls::WirePlayer() {
  using enum TKorvelCommand;
  // The player updates these widgets itself: the labels, the video container and panel, both seek
  // bars and the full screen menu item.
  player_.SetControls({.PositionLabel = strip_.CurrentTimeCap,
                       .StateLabel = strip_.PlayStateMsg,
                       .Container = videoArea_.Container,
                       .VideoPanel = videoArea_.Panel,
                       .SeekBar = strip_.SeekTrack,
                       .FineSeekBar = strip_.Seek2Track,
                       .FullScreenMenuItem = Action(CloseFullScreen)});
  player_.CloseFile();
  player_.AutoPlay = true;
  player_.InstallHooks();
  // OnEnd is set to do nothing; the end of play is followed through the polling in
  // ChkPlayEndTimerTick.
  player_.OnEnd = [](TPreviewPlayer&) {};
  player_.OnStateChange = [this](TPreviewPlayer&, int32_t state) { HandleStateChange(state); };
  player_.OnSelectionShown = [this](TPreviewPlayer&) { ShowRealStart(); };
  connect(&keyFrames_, &TKeyFrameLoader::KeyFramesChanged, this, &TPlayControls::ShowKeyFrames);
  connect(strip_.SeekTrack, &QSlider::valueChanged, this, &TPlayControls::SeekTrackChange);
  connect(strip_.Seek2Track, &QSlider::valueChanged, this, &TPlayControls::Seek2TrackChange);
  // The fine bar keeps Home and End for its ten-second steps; elsewhere in the strip they go to
  // the start and the end of the file.
  strip_.Seek2Track->installEventFilter(this);
  // Both the scroll area's viewport and the panel are filtered, so clicks and context menus reach
  // eventFilter whichever of them gets them, and the viewport's resizes refit the video.
  for (QWidget* video : {static_cast<QWidget*>(videoArea_.Container->viewport()), static_cast<QWidget*>(videoArea_.Panel)}) {
    video->installEventFilter(this);
  }
  strip_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&strip_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { stripMenu_->popup(strip_.mapToGlobal(at)); });
  // Brings enabling, key frames and timers in line with the state the player is in now, before any
  // change is reported.
  HandleStateChange(player_.State());
}

void TPlayControls::ConnectCommands() {
  using enum TKorvelCommand;
  // Connects an action's triggered signal to a handler that lives as long as these controls.
  const auto on = [this](QAction* action, auto handler) { connect(action, &QAction::triggered, this, handler); };
  on(Action(CloseMedia), [this] { CloseMediaClick(); });
  on(Action(Stop), [this] { player_.Stop(true); });
  on(Action(Pause), [this] { player_.Pause(); });
  on(Action(Play), [this] { player_.Play(); });
  on(Action(First), [this] { player_.GoToStart(); });
  on(Action(Last), [this] { player_.GoToEnd(); });
  on(Action(Back), [this] { player_.StepBack(kStepFrame); });
  on(Action(Next), [this] { player_.StepForward(kStepFrame); });
  on(Action(BackSec), [this] { player_.StepBack(kStepSecond); });
  on(Action(NextSec), [this] { player_.StepForward(kStepSecond); });
  on(Action(SetSelStart), [this] { SetSelStartClick(); });
  on(Action(SetSelEnd), [this] { SetSelEndClick(); });
  // Going to either mark needs the same condition as marking a start.
  on(Action(GoToSelStart), [this] {
    if (player_.CanMarkStart()) player_.GoToSelStart();
  });
  on(Action(GoToSelEnd), [this] {
    if (player_.CanMarkStart()) player_.GoToSelEnd();
  });
  on(Action(FullScreen), [this] {
    if (player_.IsOpen()) player_.SetFullScreen(!player_.IsFullScreen());
  });
  on(Action(CloseFullScreen), [this] { CloseFullScreenClick(); });
  on(Action(UnlinkClip), [this] { UnlinkClipClick(); });
  on(Action(AddClip), [this] { AddClipClick(); });
  on(Action(CopyClip), [this] { CopyClipClick(); });
}

void TPlayControls::BindStripButtons() {
  using enum TKorvelCommand;
  // Each strip button paired with the command action it follows.
  const std::pair<QAbstractButton*, QAction*> bindings[] = {
      {strip_.BtnHideFile, Action(FileList)},      {strip_.BtnHideClips, Action(ClipList)},
      {strip_.BtnMediaClose, Action(CloseMedia)},  {strip_.BtnPause, Action(Pause)},
      {strip_.BtnPlay, Action(Play)},              {strip_.BtnFullScreen, Action(FullScreen)},
      {strip_.BtnHome, Action(First)},             {strip_.BtnEnd, Action(Last)},
      {strip_.BtnUnlinkClip, Action(UnlinkClip)},  {strip_.BtnSelStart, Action(SetSelStart)},
      {strip_.BtnGoToSelStart, Action(GoToSelStart)}, {strip_.BtnGoToSelEnd, Action(GoToSelEnd)},
      {strip_.BtnSelEnd, Action(SetSelEnd)},       {strip_.BtnAddClip, Action(AddClip)},
      {strip_.BtnCopyClip, Action(CopyClip)},      {strip_.BtnProduceMda2, Action(Produce)},
  };
  for (const auto& [button, action] : bindings) BindButton(*button, *action);
  // A frame step acts as the button goes down.
  BindButton(*strip_.BtnPrior, *Action(Back), TButtonActs::OnPress);
  BindButton(*strip_.BtnNext, *Action(Next), TButtonActs::OnPress);
}

void TPlayControls::BuildMenus() {
  using enum TKorvelCommand;
  stripMenu_ = std::make_unique<QMenu>();
  stripMenu_->addActions({Action(CloseMedia), Action(Play), Action(Pause), Action(Stop)});
  stripMenu_->addSeparator();
  stripMenu_->addActions({Action(First), Action(Back), Action(BackSec), Action(NextSec), Action(Next), Action(Last)});
  stripMenu_->addSeparator();
  stripMenu_->addActions({Action(SetSelStart), Action(GoToSelStart), Action(GoToSelEnd), Action(SetSelEnd)});
  stripMenu_->addSeparator();
  stripMenu_->addActions({Action(UnlinkClip), Action(AddClip), Action(CopyClip)});
  // The View submenu is kept so ApplyCaptions can give it its title.
  stripViewMenu_ = AddViewAndProduce(*stripMenu_);

  videoMenu_ = std::make_unique<QMenu>();
  videoMenu_->addActions({Action(CloseMedia), Action(Play), Action(Pause), Action(FullScreen)});
  videoMenu_->addSeparator();
  videoMenu_->addActions({Action(UnlinkClip), Action(AddClip), Action(CopyClip)});
  videoViewMenu_ = AddViewAndProduce(*videoMenu_);

  // Enabling is recomputed just before either menu shows, so its items match the player at that
  // moment.
  for (QMenu* menu : {stripMenu_.get(), videoMenu_.get()}) connect(menu, &QMenu::aboutToShow, this, &TPlayControls::UpdateEnabled);
  ApplyCaptions();
}

QMenu* TPlayControls::AddViewAndProduce(QMenu& menu) const {
  using enum TKorvelCommand;
  menu.addSeparator();
  // Left without a title here; ApplyCaptions sets it in the current language.
  QMenu* view = menu.addMenu(QString());
  view->addActions({Action(FileList), Action(ClipList)});
  menu.addAction(Action(Produce));
  return view;
}

void TPlayControls::ApplyCaptions() {
  for (QMenu* view : {stripViewMenu_, videoViewMenu_}) view->setTitle(QString::fromStdString(MenuCaption(TKorvelMenu::View)));
}

QAction* TPlayControls::Action(TKorvelCommand command) const { return actions_.Get(command); }

void TPlayControls::UpdateEnabled() {
  using enum TKorvelCommand;
  // One computation from the player's status, full screen, compact layout and whether a clip is
  // linked decides every play command below.
  const PlayCommandStates states = PlayCommandsEnabled({.player = player_.Status(),
                                                        .fullScreen = player_.IsFullScreen(),
                                                        .menuDetached = IsCompact(),
                                                        .clipLinked = clipList_.CurrentItem() != nullptr});
  const auto enable = [this](std::initializer_list<TKorvelCommand> commands, bool enabled) {
    for (const TKorvelCommand command : commands) Action(command)->setEnabled(enabled);
  };
  // Close and full screen share one state, and the step state covers going to the end as well as
  // the four steps.
  enable({CloseMedia, FullScreen}, states.closeMedia);
  enable({Play}, states.play);
  enable({Pause}, states.pause);
  enable({Stop}, states.stop);
  enable({First}, states.first);
  enable({Last, Back, Next, BackSec, NextSec}, states.step);
  enable({SetSelStart, GoToSelStart, GoToSelEnd}, states.markStart);
  enable({SetSelEnd}, states.markEnd);
  enable({CloseFullScreen}, states.closeFullScreen);
  enable({AddClip}, states.addClip);
  enable({UnlinkClip, CopyClip}, states.linkedClip);
  // The strip's Produce button, as the window's File menu enables it.
  Action(Produce)->setEnabled(ProjectCommandEnabled(Produce, {.ClipCount = clipList_.Count()}).value_or(true));
}

// Runs on each player state change and once at wiring.
void TPlayControls::HandleStateChange(int32_t state) {
  UpdateEnabled();
  FollowOpenFile();
  // The duration may have come with this state: the marks stand at their share of it.
  ShowKeyFrames();
  // Both timers stop on every state and restart only for playing, so no other state leaves polling
  // running.
  playPosTimer_.stop();
  chkPlayEndTimer_.stop();
  if (state == kPlayerClosed) strip_.ShowNoPosition();
  if (state == kPlayerPlaying) {
    playPosTimer_.start();
    // Only the first end check uses this interval; later ones use what CheckPlayEnd returns.
    chkPlayEndTimer_.start(kChkPlayEndFirstInterval);
  }
  emit PlayerStateChanged(state);
}

// Key frames are loaded only when the open file differs from the one already loaded, and cleared
// when nothing is open.
void TPlayControls::FollowOpenFile() {
  if (!player_.IsOpen()) {
    keyFrames_.Clear();
  } else if (keyFrames_.File() != player_.FileName()) {
    keyFrames_.Load(player_.FileName());
  }
}

void TPlayControls::ShowKeyFrames() {
  const auto& list = keyFrames_.KeyFrames();
  // With no loaded list the bar's marks are cleared.
  strip_.SeekTrack->SetKeyFrameMarks(
      list ? KeyFrameBarValues(*list, player_.Duration(), strip_.SeekTrack->maximum()) : std::vector<int32_t>{});
  ShowRealStart();
}

void TPlayControls::ShowRealStart() {
  const auto& list = keyFrames_.KeyFrames();
  // Only while a start is marked: a clip from the file's beginning starts there.
  const bool marked = list && player_.IsOpen() && player_.SelectionValid() && player_.SelStart() > 0;
  // The label is emptied whenever no start is marked.
  strip_.RealStartCap->setText(marked ? QString::fromStdString(RealStartCaption(*list, player_.SelStart())) : QString());
}

// Stops and restarts itself only while playing, so the ticks end by themselves when play stops.
void TPlayControls::PlayPosTimerTick() {
  playPosTimer_.stop();
  player_.UpdatePosition();
  if (player_.IsPlaying()) playPosTimer_.start();
}

// Each tick asks CheckPlayEnd whether to go on and how long to wait, and restarts only while
// playing.
void TPlayControls::ChkPlayEndTimerTick() {
  chkPlayEndTimer_.stop();
  const auto [goOn, interval] = player_.CheckPlayEnd();
  if (goOn && player_.IsPlaying()) chkPlayEndTimer_.start(interval);
}

// Starts the two focus steps from zero; SeekTrkFocusTimerTick counts them.
void TPlayControls::StartSeekBarFocus() {
  seekTrkFocusCount_ = 0;
  seekTrkFocusTimer_.start();
}

void TPlayControls::SeekTrkFocusTimerTick() {
  seekTrkFocusTimer_.stop();
  SeekBarFocusStep();
  // The first tick makes the count 1, below 2, so the timer restarts; the second makes it 2 and
  // the timer stays stopped.
  if (++seekTrkFocusCount_ < kSeekTrkFocusSteps) seekTrkFocusTimer_.start();
}

// A focused fine bar keeps the focus and is only repainted; otherwise the main bar is focused and
// repainted.
void TPlayControls::SeekBarFocusStep() {
  if (strip_.Seek2Track->hasFocus()) {
    strip_.Seek2Track->update();
    return;
  }
  if (!strip_.SeekTrack->hasFocus()) strip_.SeekTrack->setFocus();
  strip_.SeekTrack->update();
}

void TPlayControls::SeekTrackChange(int value) {
  // Only the user's drag seeks; the player moving the bar itself does not.
  if (!player_.IsSeekBarDragging()) return;
  player_.SetPosition(SeekBarTime(value, strip_.SeekTrack->maximum(), player_.Duration()));
  player_.UpdatePosition();
}

void TPlayControls::Seek2TrackChange(int value) {
  if (!player_.IsFineSeekBarDragging()) return;
  // The fine bar's value is turned into a time around the player's fine seek centre, within the
  // duration.
  player_.SetPosition(FineSeekBarTime(value, strip_.Seek2Track->maximum(), player_.FineSeekCentreMs(), player_.Duration()));
  player_.UpdatePosition();
}

bool TPlayControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strip_.Seek2Track) {
    if (event->type() == QEvent::ShortcutOverride) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Accepting the override sends Home and End to the fine bar as key presses instead of
      // letting shortcuts take them.
      if (key == Qt::Key_Home || key == Qt::Key_End) event->accept();
    }
    // Returning false lets every event of the fine bar go on as usual.
    return false;
  }
  // The player takes the video's keys and clicks itself while it is full screen.
  if (player_.IsFullScreen()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Other buttons pass on; only a left click focuses the seek bar and toggles play.
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      VideoClick();
      return true;
    case QEvent::ContextMenu:
      UpdateEnabled();
      // Returning true keeps the video widgets from handling the menu event themselves.
      videoMenu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::Resize:
      // Only the viewport's resize refits the video, and not while the player's Busy is set.
      if (watched == videoArea_.Container->viewport() && !player_.Busy) player_.FitVideo();
      return false;
    default:
      return false;
  }
}

// A click on the video toggles between play and pause, after moving focus to the seek bar.
void TPlayControls::VideoClick() {
  SeekBarFocusStep();
  if (player_.IsPlaying()) {
    player_.Pause();
  } else {
    player_.Play();
  }
}

// Closing the file also unlinks the current clip; in the compact layout the browser is shown
// again.
void TPlayControls::CloseMediaClick() {
  if (!player_.IsOpen()) return;
  player_.CloseFile();
  clipList_.SetCurrent(nullptr);
  if (IsCompact()) ShowBrowser();
}

// Leaves full screen when in it; otherwise, in the compact layout, goes back to the browser.
void TPlayControls::CloseFullScreenClick() {
  if (player_.IsFullScreen()) {
    player_.SetFullScreen(false);
  } else if (IsCompact()) {
    ShowBrowser();
  }
}

void TPlayControls::SetSelStartClick() {
  if (!player_.CanMarkStart()) return;
  // The end is read before marking so StartMarkEdit can compare it with the end after the mark.
  const double endBefore = player_.SelEnd();
  player_.MarkSelStart();
  TClipItem* clip = clipList_.CurrentItem();
  if (!clip) return;
  const LinkedClipEdit edit = StartMarkEdit(endBefore, {player_.SelStart(), player_.SelEnd()}, clip->StartTime());
  // When no update is called for, the linked clip is unlinked instead of changed.
  if (!edit.update) {
    clipList_.SetCurrent(nullptr);
    return;
  }
  // The thumbnail is taken again only when the edit asks for it, before the times are stored.
  if (edit.grabThumbnail) GrabThumbnail(*clip);
  clipList_.UpdateCurrentTimes(edit.startMs, edit.endMs);
}

void TPlayControls::SetSelEndClick() {
  if (!player_.CanMarkEnd()) return;
  // The start is read before marking so EndMarkEdit can compare it with the start after the mark.
  const double startBefore = player_.SelStart();
  player_.MarkSelEnd();
  if (!clipList_.CurrentItem()) return;
  const LinkedClipEdit edit = EndMarkEdit(startBefore, {player_.SelStart(), player_.SelEnd()});
  if (edit.update) {
    clipList_.UpdateCurrentTimes(edit.startMs, edit.endMs);
  } else {
    clipList_.SetCurrent(nullptr);
  }
}

// Pauses, remembers the position (0 when the player reports none), grabs the frame at the
// selection start and goes back; false when the image gave no bitmap data or the clip image
// refused it.
bool TPlayControls::GrabThumbnail(TClipItem& item) {
  TWaitCursor wait;
  player_.Pause();
  // The player reports the position it was asked for and waits for the frame there itself, so no
  // demultiplexer needs time to catch up and the player can always go back.
  const double position = player_.GetPosition().value_or(0.0);
  player_.SetPosition(player_.SelStart());
  const std::vector<uint8_t> dib = PackedDibFromImage(player_.GrabCurrentImage());
  const bool grabbed = !dib.empty() && item.ClipImage.SetFromDib(dib.data(), dib.size());
  if (grabbed) item.RefreshPicture();
  player_.SetPosition(position);
  return grabbed;
}

void TPlayControls::AddClipClick() {
  if (!player_.IsOpen()) return;
  TWaitCursor wait;
  // With a linked clip, Add makes a copy of it instead of a clip from the selection.
  if (TClipItem* current = clipList_.CurrentItem()) {
    // The copy keeps the linked clip's place; the linked clip itself goes on at the end.
    clipList_.Duplicate(current);
    // The largest int as target asks for the last place in the list.
    clipList_.MoveTo(current, std::numeric_limits<int32_t>::max());
    if (IClipListView* view = clipList_.View()) view->ScrollToItem(*current);
  } else {
    // Without a linked clip a new clip is built from the file, its duration and the selection, all
    // converted to ms.
    auto item = std::make_unique<TClipItem>();
    item->SetFileName(player_.FileName());
    item->SetTotalTime(PlayerTimeToMs(player_.Duration()));
    item->SetStartTime(PlayerTimeToMs(player_.SelStart()));
    item->SetEndTime(PlayerTimeToMs(player_.SelEnd()));
    // A clip that does not end after its start is one the project reader would drop again.
    if (item->EndTime() <= item->StartTime()) return;
    GrabThumbnail(*item);
    // When the list does not take the clip, the selection is left as it is and nothing else
    // happens.
    if (!clipList_.Add(std::move(item))) return;
    // When SelectionMovesOnAfterAdd agrees, the player goes to the end mark and marks a new start
    // there, so the next clip begins where this one ended.
    if (SelectionMovesOnAfterAdd(player_.SelEnd(), player_.Duration())) {
      player_.GoToSelEnd();
      player_.MarkSelStart();
    }
  }
  UpdateEnabled();
  ShowClipPanel();
}

// Unlike AddClip, the copy is made without moving the linked clip.
void TPlayControls::CopyClipClick() {
  TClipItem* current = clipList_.CurrentItem();
  if (!current) return;
  clipList_.Duplicate(current);
  ShowClipPanel();
}

void TPlayControls::UnlinkClipClick() {
  if (clipList_.CurrentItem()) clipList_.SetCurrent(nullptr);
}

}  // namespace korvel
