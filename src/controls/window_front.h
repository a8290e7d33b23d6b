#pragma once
// Which window a box of the program belongs to, and bringing that window up first. A box whose
// window is minimized would otherwise stand alone on the desktop (or behind it), apart from what
// it speaks of, and the window would come back only after the answer.
class QWidget;

namespace korvel {

// The window of owner when there is one; else the active window; else the program's main
// window, also while it is minimized. Null when the program shows no window.
QWidget* MessageOwner(QWidget* owner = nullptr);

// Restores window when it is minimized (a maximized window comes back maximized), then raises
// and activates it.
void BringToFront(QWidget& window);

}  // namespace korvel
