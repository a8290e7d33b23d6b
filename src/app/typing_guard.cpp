#include "app/typing_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korvel {

namespace {

bool TakesTyping(const QObject* object) {
  if (qobject_cast<const QLineEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object)) return true;
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(object)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QTextEdit*>(object)) return !edit->isReadOnly();
  return false;
}

}  // namespace

TTypingGuard::TTypingGuard(QWidget* window) : QObject(window), window_(window) {
  // Shortcuts are asked about at the focused widget, which may be any of the window's.
  qApp->installEventFilter(this);
}

bool TTypingGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride || !TakesTyping(watched)) return false;
  const auto* widget = static_cast<const QWidget*>(watched);
  if (widget->window() != window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Accepted, the override hands the key to the field as a key press.
  key->accept();
  return true;
}

}  // namespace korvel
