#pragma once
// The window's picture buttons: a drawn symbol in the four states of an image button, running
// one of the window's command actions and following its enabled state and hint, so that a
// button and the menu item of the same command never disagree.
#include "app/play_strip_pictures.h"

class QAbstractButton;
class QAction;
class QWidget;

namespace korvel {

// When a button runs its command: on the click (press and release over it), or as soon as it
// goes down, for commands a person repeats quickly (frame steps, zoom).
enum class TButtonActs { OnClick, OnPress };

QAbstractButton* MakeCommandButton(TStripSymbol symbol, QWidget* parent);

void BindButton(QAbstractButton& button, QAction& action, TButtonActs acts = TButtonActs::OnClick);

}  // namespace korvel
