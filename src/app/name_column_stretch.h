#pragma once
// The file list's name column fills the room the size and date columns leave, so that a long
// name shows whole while there is room for it, and it never gets narrower than the width the
// user gave it (the width kept for the next start). The other columns keep their own widths.
#include <QObject>

class QTreeView;
class QWidget;

namespace korvel {

class TNameColumnStretch final : public QObject {
  Q_OBJECT

public:
  // Works on list's first column, starting from chosenWidth; a child of the list.
  TNameColumnStretch(QTreeView& list, int chosenWidth);

  // The width the user gave the name column, before it was stretched.
  int ChosenWidth() const { return chosenWidth_; }
  void SetChosenWidth(int width);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Fit();

  QTreeView& list_;
  // Kept apart from the list: while the list is torn down its viewport still sends events, and
  // the list can no longer be asked for it.
  const QWidget* viewport_;
  int chosenWidth_;
  // Set while the column is sized here, which is no choice of the user's.
  bool fitting_ = false;
};

}  // namespace korvel
