/*
 * Makes the window's picture buttons and ties each one to a command action. MakeCommandButton
 * draws the symbol's four pictures at the parent's pixel ratio. BindButton copies the action's
 * enabled state and tooltip now and on every change, then triggers the action on press or on
 * click.
 */
#include "app/command_button.h"

#include <QAction>

#include "controls/j_image_btn.h"

namespace korvel {

namespace {

constexpr int kButtonSide = 26;

}  // namespace

QAbstractButton* MakeCommandButton(TStripSymbol symbol, QWidget* parent) {
  auto* button = new TJImageBtn(parent);
  const TStripPictures pictures = StripPictures(symbol, kButtonSide, parent->devicePixelRatioF());
  button->SetPicDef(pictures.Def);
  button->SetPicOver(pictures.Over);
  button->SetPicDown(pictures.Down);
  button->SetPicDis(pictures.Dis);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

void BindButton(QAbstractButton& button, QAction& action, TButtonActs acts) {
  const auto follow = [&button, &action] {
    button.setEnabled(action.isEnabled());
    button.setToolTip(action.toolTip());
  };
  // Called once at the start, because changed only reports later changes.
  follow();
  QObject::connect(&action, &QAction::changed, &button, follow);
  if (acts == TButtonActs::OnPress) {
    QObject::connect(&button, &QAbstractButton::pressed, &action, &QAction::trigger);
  } else {
    QObject::connect(&button, &QAbstractButton::clicked, &action, &QAction::trigger);
  }
}

}  // namespace korvel
