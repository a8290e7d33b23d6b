/*
 * Keeps the list's first column as wide as the viewport leaves after the other visible columns,
 * but never narrower than the width the user chose. The constructor, any header resize by the
 * user, SetChosenWidth and every resize of the viewport all run Fit; fitting_ separates Fit's own
 * resizing from the user's, so only a drag of the name column records a new chosen width.
 */
#include "app/name_column_stretch.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace korvel {

namespace {

constexpr int kNameColumn = 0;

}  // namespace

TNameColumnStretch::TNameColumnStretch(QTreeView& list, int chosenWidth)
    : QObject(&list), list_(list), viewport_(list.viewport()), chosenWidth_(chosenWidth) {
  QHeaderView* header = list.header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (fitting_) return;
    if (column == kNameColumn) chosenWidth_ = width;
    Fit();
  });
  list.viewport()->installEventFilter(this);
  Fit();
}

void TNameColumnStretch::SetChosenWidth(int width) {
  chosenWidth_ = width;
  Fit();
}

bool TNameColumnStretch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == viewport_) Fit();
  return QObject::eventFilter(watched, event);
}

void TNameColumnStretch::Fit() {
  const QHeaderView* header = list_.header();
  int others = 0;
  for (int column = 0; column < header->count(); ++column)
    if (column != kNameColumn && !header->isSectionHidden(column)) others += header->sectionSize(column);
  // With a viewport of 500 and size and date columns of 80 each, the name column gets 340; with
  // the viewport at 250 it stays at a chosen 150 and the list scrolls sideways.
  const int width = std::max(chosenWidth_, list_.viewport()->width() - others);
  if (header->sectionSize(kNameColumn) == width) return;
  fitting_ = true;
  list_.header()->resizeSection(kNameColumn, width);
  fitting_ = false;
}

}  // namespace korvel
