/*
 * The program's title, its UI font and its message box. SystemMessageBox maps the kind code to an
 * icon, buttons and an escape button. It runs a modal QMessageBox over MessageOwner, then maps the
 * button used back to the kId answer codes.
 */
#include "app/environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QWidget>

#include "controls/window_front.h"

namespace korvel {

QString ApplicationTitle() { return QStringLiteral("Korvel"); }

void SetUiFont(QFont& font) {
  const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  if (!family.isEmpty()) font.setFamily(family);
  font.setPointSize(9);
}

namespace {

struct BoxKind {
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;
};

// Any unknown type falls to Yes, No and Cancel with Cancel as escape; kMsgOkCancel, for example,
// gives Ok and Cancel, and closing the box answers Cancel.
BoxKind KindOf(int type) {
  switch (type) {
    case kMsgError: return {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
    case kMsgInformation: return {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
    case kMsgOkCancel: return {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case kMsgYesNo: return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    default:
      return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
  }
}

int AnswerCode(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    // Cancel and any button not listed above answer kIdCancel.
    default: return kIdCancel;
  }
}

}  // namespace

int SystemMessageBox(const QString& caption, const QString& text, int type) {
  QWidget* owner = MessageOwner();
  if (owner) BringToFront(*owner);
  const BoxKind kind = KindOf(type);
  QString title = caption.trimmed();
  if (type == kMsgError) title += QStringLiteral(" : Error");

  QMessageBox box(kind.icon, title, text, kind.buttons, owner);
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(kind.escape);
  box.exec();
  // clickedButton is null when no button was used; the answer is then taken from the escape
  // button, so a kMsgYesNo box closed that way gives kIdNo.
  QAbstractButton* clicked = box.clickedButton();
  return AnswerCode(clicked ? box.standardButton(clicked) : kind.escape);
}

}  // namespace korvel
