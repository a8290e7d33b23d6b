/*
 * Drives an IPlayerEngine from the player's commands and reflects its state in status_ and the
 * owner's controls. The constructor routes the engine's handlers to end, failure, buffering and
 * picture reactions. OpenFile closes first, then LoadIntoEngine reads the file's facts into
 * status_. logicalPosition_ is the position last asked for and changes only through SetPosition
 * and PlayFailed. Play, Pause and Stop set the engine's stop time before running or holding, and
 * re-seek to the position played to, so a held picture sits where the player says it is.
 */
#include "player/preview_player.h"

#include <algorithm>

#include "app/environment.h"
#include "base/time_text.h"
#include "playback/player_marks.h"
#include "playback/player_steps.h"
#include "playback/seek_bar_values.h"
#include "player/video_panel.h"
#include "controls/qd_track_bar.h"

namespace korvel {

TPreviewPlayer::TPreviewPlayer(std::unique_ptr<IPlayerEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {
  engine_->SetHandlers({
      .playEnded = [this] {
        // An end reported while not playing is ignored, so once CheckPlayEnd's EndOfPlay has
        // stopped the player, a later report does not rewind again or raise OnEnd twice.
        if (IsPlaying()) EndOfPlay();
      },
      .playFailed = [this] { PlayFailed(); },
      .bufferingChanged = [this](bool buffering) {
        buffering_ = buffering;
        ShowState();
      },
      .pictureChanged = [this] {
        // Without a video panel the picture is dropped; VideoSize is then not checked.
        if (!controls_.VideoPanel) return;
        controls_.VideoPanel->SetPicture(engine_->CurrentPicture());
        // An engine may learn the video's size only with its first picture, after opening.
        if (engine_->VideoSize() != fittedVideoSize_) FitVideo();
      },
  });
  // Starts in the closed state: engine closed, fields reset, labels at zero.
  CloseFile();
}

TPreviewPlayer::~TPreviewPlayer() {
  RemoveHooks();
  // The handlers capture this; clearing them before the engine member is destroyed keeps it from
  // calling back into a player being torn down.
  engine_->SetHandlers({});
}

bool TPreviewPlayer::OpenFile(const std::filesystem::path& name) {
  CloseFile();
  // fileName_ is set only once the engine has loaded the file, so a failed open leaves the player
  // closed with no name.
  if (name.empty() || !LoadIntoEngine(name)) return false;
  // The exact name: a Linux file name may well end in a blank.
  fileName_ = name;
  SetState(kPlayerStopped);
  if (AutoPlay) {
    if (restoreFullScreen_) SetFullScreen(true);
    Play();
  }
  return true;
}

bool TPreviewPlayer::LoadIntoEngine(const std::filesystem::path& name) {
  // The name is held only for the call that shows "Opening..." and cleared before the engine
  // opens.
  fileName_ = name;
  ShowStateText(QStringLiteral("Opening..."));
  fileName_.clear();
  const bool opened = engine_->Open(name);
  ShowStateText({});
  if (!opened) {
    if (ErrorBox) {
      SystemMessageBox(QString(), QString::fromStdString(name.string()) + QStringLiteral("\n\nFail to open the file."),
                       kMsgInformation);
    }
    return false;
  }
  status_.duration = engine_->Duration();
  status_.selEnd = status_.duration;
  stopAtMark_ = true;
  // Written as !(> 0) so a NaN duration also counts as none.
  status_.noDuration = !(status_.duration > 0);
  status_.canSeek = engine_->CanSeek();
  positionSuffix_ = QStringLiteral(" / ") + QString::fromStdString(TimeToTextCs(PlayerTimeToMs(status_.duration)));
  ShowPositionLabel(0.0);
  ShowSelection();
  const double framesPerSecond = engine_->FramesPerSecond();
  // Rates below one frame per second keep the defaults from ResetFileFields; at 25 fps
  // frameDuration_ becomes 0.04.
  if (framesPerSecond >= 1.0) {
    framesPerSecond_ = framesPerSecond;
    frameDuration_ = 1.0 / framesPerSecond;
  }
  audioOutputs_ = engine_->AudioTrackCount();
  SelectAudio();
  FitVideo();
  return true;
}

void TPreviewPlayer::SelectAudio() {
  // With no audio there is nothing to choose: play none and keep the owner's choice for the next
  // file.
  if (audioOutputs_ <= 0) {
    engine_->SelectAudioTrack(-1);
    return;
  }
  // Written back, so the owner sees the track that plays: with 3 tracks, index 5 becomes 2.
  SelectedAudioIndex = std::clamp(SelectedAudioIndex, 0, audioOutputs_ - 1);
  engine_->SelectAudioTrack(SelectedAudioIndex);
}

void TPreviewPlayer::CloseFile() {
  const bool wasOpen = IsOpen();
  if (wasOpen) {
    // The next file comes back in full screen only when the user left it on.
    const bool restoreFullScreen = restoreFullScreen_ && IsFullScreen();
    SetFullScreen(false);
    restoreFullScreen_ = restoreFullScreen;
    // When ClosingPosition gives a position, the engine is sought there before the hold.
    if (const auto closing = ClosingPosition(logicalPosition_, status_.duration)) SetPosition(*closing);
    Stop(false);
  }
  engine_->Close();
  ResetFileFields();
  if (controls_.VideoPanel) controls_.VideoPanel->SetPicture({});
  ShowSelection();
  positionSuffix_ = QStringLiteral(" / ") + QString::fromStdString(TimeToTextCs(0));
  ShowPositionLabel(0.0);
  SetState(kPlayerClosed);
}

void TPreviewPlayer::ResetFileFields() {
  fileName_.clear();
  buffering_ = false;
  framesPerSecond_ = 1.0;
  frameDuration_ = 0.0166;
  status_.duration = status_.selStart = status_.selEnd = 0.0;
  logicalPosition_ = lastPosition_ = 0.0;
  fineSeekCentreMs_ = 0;
  stopAtMark_ = true;
  status_.canSeek = false;
  status_.noDuration = true;
  audioOutputs_ = 0;
  fittedVideoSize_ = QSize();
  Busy = false;
}

bool TPreviewPlayer::SetStopTime(bool fullLength) {
  const bool atMark = !fullLength && SelectionValid();
  // fullLength clears the stop time, so playing runs to the end of the file.
  const bool set = engine_->SetStopTime(atMark ? std::optional<double>(status_.selEnd) : std::nullopt);
  // stopAtMark_ records whether the engine accepted the end mark, only for calls that ask for it.
  if (!fullLength) stopAtMark_ = set;
  return set;
}

bool TPreviewPlayer::SetPosition(double seconds) {
  // With no duration nothing is sought; an unseekable file only goes back to 0.
  if (status_.noDuration || (!status_.canSeek && seconds > 0)) return false;
  // With a 60 s file, 75 becomes 60 and -2 becomes 0; logicalPosition_ moves only when the engine
  // takes the seek.
  const double target = std::clamp(seconds, 0.0, status_.duration);
  if (!engine_->Seek(target)) return false;
  logicalPosition_ = target;
  return true;
}

std::optional<double> TPreviewPlayer::GetPosition() const {
  if (!IsOpen()) return std::nullopt;
  if (IsPlaying()) return engine_->Position();
  return logicalPosition_;
}

void TPreviewPlayer::Seek(double seconds) {
  SetPosition(seconds);
  UpdatePosition();
}

void TPreviewPlayer::Play() {
  if (!CanPlay()) return;
  SetStopTime(false);
  ShowSelection();
  // With selEnd 30 and the position at 30, this seeks to selStart and stays stopped; the next Play
  // starts there.
  if (logicalPosition_ >= status_.selEnd) {
    // No looping: at or after the end mark, playing only goes back to the start mark.
    SetPosition(status_.selStart);
    SetStopTime(true);
    UpdatePosition();
    return;
  }
  // Re-seeks so playing starts at the position asked for, not at the earlier frame the engine
  // shows.
  SetPosition(logicalPosition_);
  if (engine_->Run()) SetState(kPlayerPlaying);
}

void TPreviewPlayer::Pause() {
  if (!IsPlaying()) return;
  SetStopTime(true);
  // Read before Hold, then sought, so logicalPosition_ follows where playing got to; if Hold fails
  // the state stays playing.
  const double position = engine_->Position().value_or(logicalPosition_);
  if (!engine_->Hold()) return;
  SetPosition(position);
  SetState(kPlayerPaused);
}

void TPreviewPlayer::Stop(bool rewind) {
  if (!CanStop()) return;
  SetStopTime(true);
  const double position = IsPlaying() ? engine_->Position().value_or(logicalPosition_) : logicalPosition_;
  if (!engine_->Hold()) return;
  SetPosition(position);
  SetState(kPlayerStopped);
  if (rewind) Seek(SelectionValid() ? status_.selStart : 0.0);
}

void TPreviewPlayer::PlayFailed() {
  // Reached from the engine's playFailed handler; a closed or already stopped player has nothing
  // to stop.
  if (!CanStop()) return;
  // The engine may refuse to hold a file it can no longer play; the player stops all the same,
  // where it was, so that nothing claims to be playing.
  engine_->Hold();
  buffering_ = false;
  if (const std::optional<double> position = engine_->Position()) logicalPosition_ = *position;
  SetState(kPlayerStopped);
  UpdatePosition();
}

void TPreviewPlayer::EndOfPlay() {
  Stop(true);
  if (OnEnd) OnEnd(*this);
}

std::pair<bool, int> TPreviewPlayer::CheckPlayEnd() {
  // Not playing: the timer may stop; 1000 ms is returned all the same.
  if (!IsPlaying()) return {false, 1000};
  const std::optional<double> position = engine_->Position();
  // No position yet: checked again in 100 ms.
  if (!position) return {true, 100};
  if (*position >= status_.selEnd) {
    EndOfPlay();
    // Still playing after EndOfPlay means the hold failed, so the check comes back in 50 ms.
    return IsPlaying() ? std::pair{true, 50} : std::pair{false, 1000};
  }
  return {true, CheckPlayEndInterval(*position, status_.selEnd)};
}

void TPreviewPlayer::GoToStart() {
  if (CanRewind()) Seek(0.0);
}

void TPreviewPlayer::GoToEnd() {
  if (CanStep()) Seek(status_.duration);
}

void TPreviewPlayer::StepTo(int32_t kind, bool forward) {
  if (!CanStep()) return;
  Seek(StepTarget(logicalPosition_, kind, forward, frameDuration_, status_.duration));
}

void TPreviewPlayer::StepBack(int32_t kind) { StepTo(kind, false); }

void TPreviewPlayer::StepForward(int32_t kind) { StepTo(kind, true); }

void TPreviewPlayer::GoToSelStart() { Seek(status_.selStart); }

void TPreviewPlayer::GoToSelEnd() { Seek(status_.selEnd); }

bool TPreviewPlayer::MarkSelStart() {
  if (!CanMarkStart()) return false;
  const std::optional<double> position = GetPosition();
  if (!position) return false;
  const auto marked = MarkedStart({status_.selStart, status_.selEnd}, *position, status_.duration);
  if (!marked) return false;
  // MarkedStart may move the end too; a moved end makes the mark the stop point again.
  if (marked->end != status_.selEnd) stopAtMark_ = true;
  status_.selStart = marked->start;
  status_.selEnd = marked->end;
  ShowSelection();
  return true;
}

void TPreviewPlayer::SetSelection(double start, double end) {
  if (!IsOpen()) return;
  if (status_.duration > 0) {
    start = std::clamp(start, 0.0, status_.duration);
    end = std::clamp(end, 0.0, status_.duration);
  }
  if (!(start < end)) {
    start = 0.0;
    end = status_.duration;
  }
  status_.selStart = start;
  status_.selEnd = end;
  stopAtMark_ = true;
  ShowSelection();
}

bool TPreviewPlayer::MarkSelEnd() {
  if (!CanMarkEnd()) return false;
  const bool wasPlaying = IsPlaying();
  // Paused first so the position read below stays put.
  Pause();
  double position = 0.0;
  if (status_.canSeek) {
    position = GetPosition().value_or(0.0);
  } else if (controls_.SeekBar) {
    // Without seeking the engine position is not used; the time comes from where the seek bar
    // stands.
    position = SeekBarTime(controls_.SeekBar->value(), controls_.SeekBar->maximum(), status_.duration);
  }
  const auto marked = MarkedEnd({status_.selStart, status_.selEnd}, position);
  if (!marked) {
    // A rejected mark resumes playing as it was.
    if (wasPlaying) Play();
    return false;
  }
  status_.selStart = marked->start;
  status_.selEnd = marked->end;
  SetStopTime(false);
  if (wasPlaying) {
    Play();
  } else {
    // The engine stop time is cleared while held, with stopAtMark_ left recording whether the new
    // end mark was accepted; Play sets it again.
    SetStopTime(true);
  }
  ShowSelection();
  return true;
}

QImage TPreviewPlayer::GrabCurrentImage() {
  if (!IsOpen()) return {};
  // Pausing holds the picture and re-seeks, so the wait is for that seek to land.
  Pause();
  return engine_->WaitForSettledPicture();
}

}  // namespace korvel
