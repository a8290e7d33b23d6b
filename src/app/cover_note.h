#pragma once
// A few words of help over an empty area (the video with no file open, a list with no files):
// plain text, centred, covering the whole of its parent and following its size. Clicks and
// drops go through to the area under it.
#include <QLabel>

namespace korvel {

class TCoverNote final : public QLabel {
public:
  explicit TCoverNote(QWidget* area);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace korvel
