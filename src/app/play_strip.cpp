/*
 * Builds the dark control strip: a caption row, the whole-file seek bar, a ticked fine seek bar
 * between its range captions, and one row of command buttons. The constructor creates every
 * widget, then stacks them top to bottom in a vertical layout. The buttons live in a private
 * ButtonRow. It keeps the main group in one horizontal layout and the zoom buttons in a second
 * block, and places both by hand on each resize from what PlaceStripButtons returns. Every button
 * except the two hide buttons and the three zoom buttons starts disabled.
 */
#include "app/play_strip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/command_button.h"
#include "controls/qd_track_bar.h"
#include "playback/seek_bar_values.h"
#include "playback/strip_layout.h"

namespace korvel {

namespace {

// Between the button group and the zoom buttons, and at the strip's right end.
constexpr int kZoomGap = 12;
// Ticks on the fine bar: one per second of its twenty.
constexpr int kFineBarTicks = 19;

// Plain text keeps caption text from ever being read as rich text. Vertical centring is always
// added to whatever horizontal alignment the caller passes.
QLabel* MakeCaption(QWidget* parent, Qt::Alignment alignment, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

// Each bar gets its own background colour, painted by auto-fill so it shows on the dark strip. The
// top of the range is kSeekBarMaximum and the page step is 500.
TQdTrackBar* MakeSeekBar(QWidget* parent, uint32_t background) {
  auto* bar = new TQdTrackBar(parent);
  bar->setMaximum(kSeekBarMaximum);
  bar->setPageStep(500);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, BgrColor(background));
  bar->setPalette(palette);
  bar->setAutoFillBackground(true);
  return bar;
}

}  // namespace

// The button group centred in the row, the zoom buttons at its right end.
class TPlayStrip::ButtonRow : public QWidget {
public:
  // The group is a child widget with its own layout, so it can be moved as one block. The row
  // itself has no layout, and Place sets both blocks' geometry by hand.
  explicit ButtonRow(QWidget* parent) : QWidget(parent), group_(new QWidget(this)) {
    auto* layout = new QHBoxLayout(group_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
  }

  // Buttons are appended left to right, so the order of Add and AddGap calls in the constructor is
  // the order on screen.
  QAbstractButton* Add(TStripSymbol symbol) {
    QAbstractButton* button = MakeCommandButton(symbol, group_);
    static_cast<QHBoxLayout*>(group_->layout())->addWidget(button);
    return button;
  }

  // A fixed 14-pixel gap marks the border between two button groups inside the centred block.
  void AddGap() { static_cast<QHBoxLayout*>(group_->layout())->addSpacing(14); }

  // The zoom buttons sit apart from the group, at the row's right end while there is room.
  QAbstractButton* AddZoom(TStripSymbol symbol) {
    // The zoom block is made only on the first AddZoom. A row without zoom buttons keeps zoom_
    // null, and Place skips it.
    if (!zoom_) {
      zoom_ = new QWidget(this);
      auto* layout = new QHBoxLayout(zoom_);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(2);
    }
    QAbstractButton* button = MakeCommandButton(symbol, zoom_);
    static_cast<QHBoxLayout*>(zoom_->layout())->addWidget(button);
    // Placed again at once because the zoom block just grew, and no resize event need follow.
    Place();
    return button;
  }

  // The width is the group's alone, so the zoom block never widens the strip. The height covers
  // the taller of the two blocks.
  QSize sizeHint() const override {
    const QSize group = group_->sizeHint();
    return {group.width(), std::max(group.height(), zoom_ ? zoom_->sizeHint().height() : 0)};
  }
  // A zero minimum width lets the row shrink below the group, and Place then decides what fits.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
  void resizeEvent(QResizeEvent*) override { Place(); }

private:
  // Both blocks are centred vertically: a row 30 high with a group 24 high puts the group at y 3.
  // PlaceStripButtons gives the horizontal positions and whether the zoom block fits.
  void Place() {
    const QSize group = group_->sizeHint();
    const QSize zoom = zoom_ ? zoom_->sizeHint() : QSize();
    const StripButtonPlaces places = PlaceStripButtons(width(), group.width(), zoom.width(), kZoomGap);
    group_->setGeometry(places.groupLeft, (height() - group.height()) / 2, group.width(), group.height());
    if (!zoom_) return;
    zoom_->setGeometry(places.zoomLeft, (height() - zoom.height()) / 2, zoom.width(), zoom.height());
    // When PlaceStripButtons finds no room, the zoom block is hidden rather than drawn over the
    // group.
    zoom_->setVisible(places.zoomVisible);
  }

  QWidget* group_;
  QWidget* zoom_ = nullptr;
};

TPlayStrip::TPlayStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PanPlay"));
  QPalette dark = palette();
  dark.setColor(QPalette::Window, BgrColor(0x202020));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  setAutoFillBackground(true);

  PlayStateMsg = MakeCaption(this, Qt::AlignLeft);
  // A long file name must not widen the window.
  PlayStateMsg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  CurrentTimeCap = MakeCaption(this, Qt::AlignRight);
  RealStartCap = MakeCaption(this, Qt::AlignRight);
  RealStartCap->setObjectName(QStringLiteral("RealStartCap"));
  // The position caption starts with the placeholder of ShowNoPosition until the player reports a
  // position.
  ShowNoPosition();
  SeekTrack = MakeSeekBar(this, 0x222222);
  Seek2Track = MakeSeekBar(this, 0x2D2D2D);
  // The real start in the colour of the key-frame marks, which it speaks of.
  QPalette marks = RealStartCap->palette();
  marks.setColor(QPalette::WindowText, SeekTrack->ColorKeyFrame());
  RealStartCap->setPalette(marks);
  Seek2Track->SetDrawTick(true);
  Seek2Track->SetTickCount(kFineBarTicks);
  SeekTrack->setObjectName(QStringLiteral("SeekTrack"));
  Seek2Track->setObjectName(QStringLiteral("Seek2Track"));

  // Buttons are added in their screen order, and each AddGap ends one group.
  buttonRow_ = new ButtonRow(this);
  BtnHideFile = buttonRow_->Add(TStripSymbol::HideFile);
  BtnHideClips = buttonRow_->Add(TStripSymbol::HideClips);
  buttonRow_->AddGap();
  BtnMediaClose = buttonRow_->Add(TStripSymbol::MediaClose);
  BtnPause = buttonRow_->Add(TStripSymbol::Pause);
  BtnPlay = buttonRow_->Add(TStripSymbol::Play);
  BtnFullScreen = buttonRow_->Add(TStripSymbol::FullScreen);
  buttonRow_->AddGap();
  BtnHome = buttonRow_->Add(TStripSymbol::Home);
  BtnPrior = buttonRow_->Add(TStripSymbol::Prior);
  BtnNext = buttonRow_->Add(TStripSymbol::Next);
  BtnEnd = buttonRow_->Add(TStripSymbol::End);
  buttonRow_->AddGap();
  BtnUnlinkClip = buttonRow_->Add(TStripSymbol::UnlinkClip);
  BtnSelStart = buttonRow_->Add(TStripSymbol::SelStart);
  BtnGoToSelStart = buttonRow_->Add(TStripSymbol::GoToSelStart);
  BtnGoToSelEnd = buttonRow_->Add(TStripSymbol::GoToSelEnd);
  BtnSelEnd = buttonRow_->Add(TStripSymbol::SelEnd);
  buttonRow_->AddGap();
  BtnAddClip = buttonRow_->Add(TStripSymbol::AddClip);
  BtnCopyClip = buttonRow_->Add(TStripSymbol::CopyClip);
  buttonRow_->AddGap();
  BtnProduceMda2 = buttonRow_->Add(TStripSymbol::Produce);
  // The zoom buttons go into the separate right-hand block and are left enabled.
  BtnZoomIn = buttonRow_->AddZoom(TStripSymbol::ZoomIn);
  BtnZoomFit = buttonRow_->AddZoom(TStripSymbol::ZoomFit);
  BtnZoomOut = buttonRow_->AddZoom(TStripSymbol::ZoomOut);
  // Nothing is open at first: the commands that need a file wait for the player's first state.
  for (QAbstractButton* button : {BtnMediaClose, BtnPause, BtnPlay, BtnFullScreen, BtnHome, BtnPrior, BtnNext, BtnEnd,
                                  BtnUnlinkClip, BtnSelStart, BtnGoToSelStart, BtnGoToSelEnd, BtnSelEnd, BtnAddClip,
                                  BtnCopyClip, BtnProduceMda2}) {
    button->setEnabled(false);
  }

  // From top to bottom: captions, whole-file bar, fine row, buttons. Only PlayStateMsg stretches
  // in the caption row, so the real-start and time captions keep their natural widths at the
  // right.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(2);
  auto* captions = new QHBoxLayout;
  captions->addWidget(PlayStateMsg, 1);
  captions->addWidget(RealStartCap);
  captions->addSpacing(12);
  captions->addWidget(CurrentTimeCap);
  layout->addLayout(captions);
  layout->addWidget(SeekTrack);
  auto* fineRow = new QHBoxLayout;
  fineRow->addWidget(MakeCaption(this, Qt::AlignLeft, QStringLiteral("- 10 sec")));
  // The fine bar takes all the width between its two fixed captions.
  fineRow->addWidget(Seek2Track, 1);
  fineRow->addWidget(MakeCaption(this, Qt::AlignRight, QStringLiteral("+ 10 sec")));
  layout->addLayout(fineRow);
  layout->addWidget(buttonRow_);
}

// The placeholder has the same position / duration shape as a live caption, with both halves at
// zero.
void TPlayStrip::ShowNoPosition() { CurrentTimeCap->setText(QStringLiteral("00:00:00.00/00:00:00.00")); }

}  // namespace korvel
