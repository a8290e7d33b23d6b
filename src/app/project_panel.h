#pragma once
// The project panel under the browser: the New, Open, Save and Produce buttons and the
// project's name. The buttons run the window's own project commands, so they are enabled
// exactly when the File menu's items are (Save while the list has unsaved changes, Produce
// while it holds clips).
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace korvel {

class TKorvelActions;

class TProjectPanel final : public QWidget {
  Q_OBJECT

public:
  TProjectPanel(const TKorvelActions& actions, QWidget* parent = nullptr);

  QAbstractButton* BtnNewProject = nullptr;
  QAbstractButton* BtnOpenProject = nullptr;
  QAbstractButton* BtnSaveProject = nullptr;
  QAbstractButton* BtnProduceMda = nullptr;
  // Named after the project file, which may hold anything: plain text.
  QLabel* LblProjectName = nullptr;
};

}  // namespace korvel
