#include "controls/window_front.h"

#include <QApplication>
#include <QMainWindow>

namespace korvel {

QWidget* MessageOwner(QWidget* owner) {
  if (owner) return owner->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  // A minimized window is not active, yet it is the one the user will come back to.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(window) && !window->isHidden()) return window;
  return nullptr;
}

void BringToFront(QWidget& window) {
  if (window.isMinimized()) window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.raise();
  window.activateWindow();
}

}  // namespace korvel
