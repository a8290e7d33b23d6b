/*
 * Makes one QAction per command and gives it its keys, scope, checkable state and captions. A
 * static table lists the shortcuts with the part of the window they act in, and the constructor
 * looks each command up in it. ApplyCaptions sets text and tooltip from the current language, and
 * AttachShortcuts adds each action of the table to the widget of its scope. Commands with no row
 * get no keys and scope None.
 */
#include "app/korvel_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QList>
#include <QWidget>

namespace korvel {

namespace {

// FindShortcut takes the first row of a command, so each command's keys belong in a single row.
struct TShortcutRow {
  TKorvelCommand Command;
  QList<QKeySequence> Keys;  // the first is the one menus show
  TShortcutScope Scope;
};

const std::vector<TShortcutRow>& ShortcutTable() {
  using enum TKorvelCommand;
  using enum TShortcutScope;
  static const std::vector<TShortcutRow> table = {
      {NewProject, {QKeySequence(Qt::CTRL | Qt::Key_N)}, Window},
      {OpenProject, {QKeySequence(Qt::CTRL | Qt::Key_O)}, Window},
      {SaveProject, {QKeySequence(Qt::CTRL | Qt::Key_S)}, Window},
      {SaveProjectAs, {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S)}, Window},
      {Produce, {QKeySequence(Qt::CTRL | Qt::Key_P)}, Window},
      {FileList, {QKeySequence(Qt::CTRL | Qt::Key_F)}, Window},
      {ClipList, {QKeySequence(Qt::CTRL | Qt::Key_L)}, Window},
      {BackSec, {QKeySequence(Qt::CTRL | Qt::Key_Left)}, Window},
      {NextSec, {QKeySequence(Qt::CTRL | Qt::Key_Right)}, Window},
      // One key for both: Play is enabled only while the player stands, Pause only while it
      // plays, and a disabled action's key is no rival.
      {Play, {QKeySequence(Qt::Key_Space)}, Window},
      {Pause, {QKeySequence(Qt::Key_Space)}, Window},
      {SetSelStart, {QKeySequence(Qt::Key_I), QKeySequence(Qt::ALT | Qt::Key_Left)}, Window},
      {SetSelEnd, {QKeySequence(Qt::Key_O), QKeySequence(Qt::ALT | Qt::Key_Right)}, Window},
      {AddClip, {QKeySequence(Qt::Key_A)}, Window},
      {RefreshFileList, {QKeySequence(Qt::Key_F5)}, Window},
      {First, {QKeySequence(Qt::Key_Home)}, PlayArea},
      {Last, {QKeySequence(Qt::Key_End)}, PlayArea},
      {Back, {QKeySequence(Qt::Key_Left)}, PlayArea},
      {Next, {QKeySequence(Qt::Key_Right)}, PlayArea},
      {EditSelectedClip,
       {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
       ClipPanel},
      {CopySelectedClip, {QKeySequence(Qt::CTRL | Qt::Key_C)}, ClipPanel},
      {DeleteSelectedClip, {QKeySequence(Qt::Key_Delete)}, ClipPanel},
  };
  return table;
}

// A linear search of the table; nullptr for a command that has no keys.
const TShortcutRow* FindShortcut(TKorvelCommand command) {
  for (const TShortcutRow& row : ShortcutTable())
    if (row.Command == command) return &row;
  return nullptr;
}

Qt::ShortcutContext ContextOf(TShortcutScope scope) {
  // Window keys work anywhere in the window; the others work only while focus is in the widget
  // AttachShortcuts added them to, or in one of its children.
  return scope == TShortcutScope::Window ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut;
}

}  // namespace

TKorvelActions::TKorvelActions(QObject* owner) {
  // Relies on the commands being numbered 0 to kKorvelCommandCount-1, so the loop index is both
  // the enum value and the slot in actions_.
  for (int i = 0; i < kKorvelCommandCount; ++i) {
    auto* action = new QAction(owner);
    const auto command = static_cast<TKorvelCommand>(i);
    if (const TShortcutRow* row = FindShortcut(command)) {
      action->setShortcuts(row->Keys);
      action->setShortcutContext(ContextOf(row->Scope));
    }
    actions_[static_cast<size_t>(i)] = action;
  }
  using enum TKorvelCommand;
  for (const TKorvelCommand command : {FileList, ClipList}) Get(command)->setCheckable(true);
  // The group is exclusive: checking one background colour unchecks the others.
  auto* colours = new QActionGroup(owner);
  for (const TKorvelCommand command :
       {BackgroundBlack, BackgroundWhite, BackgroundLightGrey, BackgroundSilver, BackgroundDarkGray}) {
    Get(command)->setCheckable(true);
    colours->addAction(Get(command));
  }
  ApplyCaptions();
}

TShortcutScope TKorvelActions::Scope(TKorvelCommand command) {
  const TShortcutRow* row = FindShortcut(command);
  return row ? row->Scope : TShortcutScope::None;
}

void TKorvelActions::ApplyCaptions() {
  for (int i = 0; i < kKorvelCommandCount; ++i) {
    const std::string caption = CommandCaption(static_cast<TKorvelCommand>(i));
    QAction* action = actions_[static_cast<size_t>(i)];
    action->setText(QString::fromStdString(caption));
    action->setToolTip(QString::fromStdString(WithoutAccelerator(caption)));
  }
}

void TKorvelActions::AttachShortcuts(QWidget* window, QWidget* clipPanel, QWidget* playArea) const {
  for (const TShortcutRow& row : ShortcutTable()) {
    // Any scope other than ClipPanel or PlayArea goes to the window; an action's keys work only
    // once it has been added to a widget, which is why this step is needed.
    QWidget* target = row.Scope == TShortcutScope::ClipPanel ? clipPanel
                      : row.Scope == TShortcutScope::PlayArea ? playArea
                                                              : window;
    target->addAction(Get(row.Command));
  }
}

}  // namespace korvel
