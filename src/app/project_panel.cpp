/*
 * Builds the project panel's single row: four command buttons, then the project name label, which
 * takes the remaining width. Each button is bound through BindButton to the action that
 * TKorvelActions holds for its command. New, Open and Save form one group, set apart from Produce,
 * and Produce from the label, by the same gap.
 */
#include "app/project_panel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>

#include "app/command_button.h"
#include "app/korvel_actions.h"

namespace korvel {

namespace {

// Between the project's own commands and Produce, as on the play strip.
constexpr int kGroupGap = 10;

}  // namespace

TProjectPanel::TProjectPanel(const TKorvelActions& actions, QWidget* parent) : QWidget(parent) {
  setObjectName("PanProject");
  using enum TKorvelCommand;
  // Creates each button with this panel as parent, names it, and binds it. The result of Get is
  // dereferenced, so every command used here must have an action.
  const auto button = [&](TStripSymbol symbol, TKorvelCommand command, const char* name) {
    QAbstractButton* made = MakeCommandButton(symbol, this);
    made->setObjectName(name);
    BindButton(*made, *actions.Get(command));
    return made;
  };
  BtnNewProject = button(TStripSymbol::NewProject, NewProject, "BtnNewProject");
  BtnOpenProject = button(TStripSymbol::OpenProject, OpenProject, "BtnOpenProject");
  BtnSaveProject = button(TStripSymbol::SaveProject, SaveProject, "BtnSaveProject");
  BtnProduceMda = button(TStripSymbol::Produce, Produce, "BtnProduceMda");

  LblProjectName = new QLabel(this);
  LblProjectName->setObjectName("LblProjectName");
  LblProjectName->setTextFormat(Qt::PlainText);
  // A long name is cut at the panel's edge rather than widen the browser.
  LblProjectName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  layout->addWidget(BtnNewProject);
  layout->addWidget(BtnOpenProject);
  layout->addWidget(BtnSaveProject);
  layout->addSpacing(kGroupGap);
  layout->addWidget(BtnProduceMda);
  layout->addSpacing(kGroupGap);
  layout->addWidget(LblProjectName, 1);
}

}  // namespace korvel
