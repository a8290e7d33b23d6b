/*
 * A label that covers its area. It is sized to the area's rect once, then again on each Resize its
 * filter sees on the area, and mouse events go through to the area.
 */
#include "app/cover_note.h"

#include <QEvent>

namespace korvel {

TCoverNote::TCoverNote(QWidget* area) : QLabel(area) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setMargin(24);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette grey = palette();
  grey.setColor(QPalette::WindowText, QColor(0x90, 0x90, 0x90));
  setPalette(grey);
  setGeometry(area->rect());
  area->installEventFilter(this);
}

bool TCoverNote::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(watched)->rect());
  return QLabel::eventFilter(watched, event);
}

}  // namespace korvel
