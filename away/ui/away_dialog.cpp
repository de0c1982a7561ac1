/*
 * Shows one away period and returns which of three buttons answered it. The caller fills the
 * dialog with SetChoice() before Run(), and may call it again while Run() is still waiting. A
 * click stores its answer and accepts the dialog; a rejected dialog counts as Keep.
 */
#include "away/ui/away_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/qt/translation.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogAway,
      "Away",
      300,
      72,
      {
          {res::kAwayText, ControlKind::kStatic, "", 8, 8, 284, 18},
          {res::kAwayReason, ControlKind::kStatic, "", 8, 30, 284, 10},
          {res::kAwayKeep, ControlKind::kDefPushButton, "&Keep", 8, 50, 50, 14},
          // Wide enough for "Punch &Out at 12/20/26 23:45", a period over midnight.
          {res::kAwayPunchOut, ControlKind::kPushButton, "Punch &Out", 64, 50, 126, 14},
          {res::kAwayPunchOutIn, ControlKind::kPushButton, "Punch Out and &In Again", 196, 50, 96,
           14},
      }};
  return dialog;
}

}  // namespace

AwayDialog::AwayDialog(QWidget* owner) : platform::TemplateDialog(owner, Template()) {
  ControlAs<QLabel>(res::kAwayText)->setWordWrap(true);
  const auto answer = [this](int id, AwayAnswer answer) {
    // The answer is captured by value, as the parameter is gone when the click comes, and it is
    // stored before accept() ends the loop in which Run() waits.
    connect(ControlAs<QPushButton>(id), &QPushButton::clicked, this, [this, answer] {
      answer_ = answer;
      accept();
    });
  };
  answer(res::kAwayKeep, AwayAnswer::kKeep);
  answer(res::kAwayPunchOut, AwayAnswer::kPunchOut);
  answer(res::kAwayPunchOutIn, AwayAnswer::kPunchOutAndIn);
}

void AwayDialog::SetChoice(const AwayChoice& choice) {
  ControlAs<QLabel>(res::kAwayText)->setText(platform::Translated(choice.text));
  ControlAs<QLabel>(res::kAwayReason)->setText(platform::Translated(choice.reason.c_str()));
  auto* out = ControlAs<QPushButton>(res::kAwayPunchOut);
  out->setText(platform::Translated(choice.punchOutText));
  // A font or a language wider than the template's: the buttons grow, the
  // last one moving along, and the page (the dialog follows its size) with
  // them.
  auto* again = ControlAs<QPushButton>(res::kAwayPunchOutIn);
  QWidget* page = out->parentWidget();
  // Measured from the present width, so a second call with the same text adds nothing and a
  // shorter text does not shrink the button. If it is 190 wide and its text needs 210, the button
  // and the page widen by 20 and the last button moves by 20.
  const int grow = out->sizeHint().width() - out->width();
  if (grow > 0) {
    out->resize(out->width() + grow, out->height());
    again->move(again->x() + grow, again->y());
    page->setFixedSize(page->width() + grow, page->height());
  }
  if (const int growAgain = again->sizeHint().width() - again->width(); growAgain > 0) {
    again->resize(again->width() + growAgain, again->height());
    page->setFixedSize(page->width() + growAgain, page->height());
  }
  // With both hidden, Keep is the one button left; a later choice can bring them back.
  out->setVisible(choice.punchOutAllowed);
  ControlAs<QPushButton>(res::kAwayPunchOutIn)->setVisible(choice.punchOutAllowed);
}

AwayAnswer AwayDialog::Run() {
  answer_ = AwayAnswer::kKeep;
  // Escape and the close button reject: Keep.
  if (exec() != QDialog::Accepted) return AwayAnswer::kKeep;
  return answer_;
}

}  // namespace hr
