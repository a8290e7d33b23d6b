#pragma once
// Keeps the window's plain keys (Space, letters, F5, Enter...) for a text field that has the
// focus: in the browser's rename editor a Space is part of the new name, not a play command.
// Keys held with Ctrl or Alt stay the window's.
#include <QObject>

class QWidget;

namespace korvel {

class TTypingGuard final : public QObject {
public:
  // Guards the text fields inside window; the guard is window's child.
  explicit TTypingGuard(QWidget* window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* window_;
};

}  // namespace korvel
