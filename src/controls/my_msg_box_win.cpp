/*
 * Builds and runs the program's message box. The constructor creates the message panel, three
 * hidden icons and the three buttons. Prepare then sizes everything through LayOutMsgBox, reveals
 * at most one icon and places the form through PlaceDialog. ShowMsgBox brings the owner's window
 * forward and runs that sequence modally. Prepare must run after construction and before exec: the
 * layout reads which buttons are hidden and how large the message label has grown. FitButton and
 * PlaceForm work on any form, not only this box.
 */
#include "controls/my_msg_box_win.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <vector>

#include "base/message_box_layout.h"
#include "controls/window_front.h"

namespace korvel {

namespace {

constexpr int kIconSize = 32;
constexpr QPoint kIconPlace{10, 10};
// The message starts right of the 32-pixel icon at x 10, so it starts at 56, which leaves a
// 14-pixel gap.
constexpr QPoint kMessagePlace{56, 16};

// Every icon starts hidden, so the box shows no icon unless ShowIcon reveals one.
QLabel* MakeIcon(QWidget* parent, QStyle::StandardPixmap which) {
  auto* image = new QLabel(parent);
  image->setPixmap(parent->style()->standardIcon(which).pixmap(kIconSize, kIconSize));
  image->setGeometry(QRect(kIconPlace, QSize(kIconSize, kIconSize)));
  image->hide();
  return image;
}

QRect ScreenArea(const QWidget* form) {
  const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  // Falls back to the primary screen, then to a fixed 1024 x 768 area when there is no screen at
  // all.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

PlacedRect ToPlaced(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

}  // namespace

TMyMsgBoxWin::TMyMsgBoxWin(QWidget* owner, const QString& caption, const QString& message, const QString& text1,
                           const QString& text2, const QString& text3)
    : QDialog(owner),
      panMsg_(new QWidget(this)),
      msg_(new QLabel(message, panMsg_)),
      imageAsk_(MakeIcon(panMsg_, QStyle::SP_MessageBoxQuestion)),
      imageInfo_(MakeIcon(panMsg_, QStyle::SP_MessageBoxInformation)),
      imageError_(MakeIcon(panMsg_, QStyle::SP_MessageBoxCritical)),
      panOk_(new QWidget(this)),
      btn1_(new QPushButton(text1, panOk_)),
      btn2_(new QPushButton(text2, panOk_)),
      btn3_(new QPushButton(text3, panOk_)) {
  setWindowTitle(caption);
  msg_->setTextFormat(Qt::PlainText);
  msg_->move(kMessagePlace);
  // An empty caption hides its button, so LayOut gives that button neither a width nor a place.
  btn3_->setVisible(!text3.isEmpty());
  btn2_->setVisible(!text2.isEmpty());
  // The button codes are distinct from 0, which exec returns when the dialog is rejected by Esc or
  // the close box.
  connect(btn1_, &QPushButton::clicked, this, [this] { done(kMsgBoxBtn1); });
  connect(btn2_, &QPushButton::clicked, this, [this] { done(kMsgBoxBtn2); });
  connect(btn3_, &QPushButton::clicked, this, [this] { done(kMsgBoxBtn3); });
  btn1_->setDefault(true);
}

void TMyMsgBoxWin::Prepare(const std::optional<TDlgPlacement>& placement, int flags) {
  // LayOut fixes the form's size first, because PlaceForm centres the form by that size.
  LayOut();
  ShowIcon(flags);
  PlaceForm(this, placement);
}

void TMyMsgBoxWin::LayOut() {
  // Sizes the label to its text first, so the layout works from the message's real extent.
  msg_->adjustSize();
  MsgBoxLayoutInputs inputs;
  // Every button is fitted, but only the visible ones get a width, in left-to-right order. The
  // loop below takes ButtonLefts in that same order.
  for (QPushButton* button : {btn1_, btn2_, btn3_}) {
    FitButton(this, button);
    if (!button->isHidden()) inputs.ButtonWidths.push_back(button->width());
  }
  inputs.MessageLeft = msg_->x();
  inputs.MessageTop = msg_->y();
  inputs.MessageWidth = msg_->width();
  inputs.MessageHeight = msg_->height();
  const QRect screen = ScreenArea(this);
  inputs.ScreenWidth = screen.width();
  inputs.ScreenHeight = screen.height();
  const MsgBoxLayout layout = LayOutMsgBox(inputs);

  setFixedSize(layout.FormWidth, layout.ClientHeight);
  // The button panel has a fixed height along the bottom, and the message panel fills the height
  // above it.
  panOk_->setGeometry(0, layout.ClientHeight - kMsgBoxButtonPanelHeight, layout.FormWidth, kMsgBoxButtonPanelHeight);
  panMsg_->setGeometry(0, 0, layout.FormWidth, layout.ClientHeight - kMsgBoxButtonPanelHeight);
  size_t next = 0;
  for (QPushButton* button : {btn1_, btn2_, btn3_}) {
    if (button->isHidden()) continue;
    // Each button is centred vertically in the button panel.
    button->move(layout.ButtonLefts[next++], (kMsgBoxButtonPanelHeight - button->height()) / 2);
  }
}

void TMyMsgBoxWin::ShowIcon(int flags) {
  QLabel* image = nullptr;
  // The tests run in a fixed order, so a question wins over every other flag. A warning uses the
  // information icon.
  if (flags & kMsgBoxQuestion)
    image = imageAsk_;
  else if (flags & (kMsgBoxInformation | kMsgBoxWarning))
    image = imageInfo_;
  else if (flags & kMsgBoxError)
    image = imageError_;
  // Without an icon flag the box shows no icon and makes no sound.
  if (!image) return;
  image->show();
  QApplication::beep();
}

int ShowMsgBox(QWidget* owner, const QString& caption, const QString& message,
               const std::optional<TDlgPlacement>& placement, int flags, const QString& text3, const QString& text2,
               const QString& text1) {
  if (!owner || message.isEmpty() || text1.isEmpty()) return 0;
  // The owner's window is restored before the box is built, so the box is placed over the window
  // as it will be seen.
  BringToFront(*owner->window());
  TMyMsgBoxWin box(owner, caption, message, text1, text2, text3);
  box.Prepare(placement, flags);
  return box.exec();
}

int ShowMsgBox(QWidget* owner, const QString& caption, const QString& message,
               const std::optional<TDlgPlacement>& placement, int flags, const QString& text1) {
  // The empty text2 and text3 hide the second and third buttons.
  return ShowMsgBox(owner, caption, message, placement, flags, QString(), QString(), text1);
}

int ShowMsgBox(QWidget* owner, const QString& caption, const QString& message,
               const std::optional<TDlgPlacement>& placement, int flags, const QString& text2, const QString& text1) {
  return ShowMsgBox(owner, caption, message, placement, flags, QString(), text2, text1);
}

void FitButton(QWidget* form, QPushButton* button) {
  const QFontMetrics metrics(form->font());
  // Measuring with TextShowMnemonic keeps the "&" from adding width.
  const int textWidth = metrics.size(Qt::TextShowMnemonic, button->text()).width();
  const ButtonSize size = FitButtonSize(textWidth, metrics.height());
  button->resize(size.Width, size.Height);
}

void PlaceForm(QWidget* form, const std::optional<TDlgPlacement>& placement) {
  const QRect desktop = ScreenArea(form);
  QRect place(QPoint(0, 0), form->size());
  const QWidget* owner = form->parentWidget();
  if (owner) {
    // mapToGlobal gives the owner's centre in screen coordinates, the same coordinates the desktop
    // area uses.
    place.moveCenter(owner->mapToGlobal(owner->rect().center()) - QPoint(0, 25));
  } else {
    place.moveCenter(desktop.center());
  }
  const QPoint cursor = QCursor::pos();
  // PlaceDialog applies the caller's placement, with the cursor position as an input, and keeps
  // the result on the desktop.
  const PlacedRect placed = PlaceDialog({ToPlaced(place), placement, cursor.x(), cursor.y(), ToPlaced(desktop)});
  form->move(placed.Left, placed.Top);
}

}  // namespace korvel
