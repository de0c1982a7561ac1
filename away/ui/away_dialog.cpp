#include "away/ui/away_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogAway,
      "Away",
      250,
      72,
      {
          {res::kAwayText, ControlKind::kStatic, "", 8, 8, 234, 18},
          {res::kAwayReason, ControlKind::kStatic, "", 8, 30, 234, 10},
          {res::kAwayKeep, ControlKind::kDefPushButton, "&Keep", 8, 50, 50, 14},
          {res::kAwayPunchOut, ControlKind::kPushButton, "Punch &Out", 64, 50, 76, 14},
          {res::kAwayPunchOutIn, ControlKind::kPushButton, "Punch Out and &In Again", 146, 50, 96,
           14},
      }};
  return dialog;
}

}  // namespace

AwayDialog::AwayDialog(QWidget* owner) : platform::TemplateDialog(owner, Template()) {
  ControlAs<QLabel>(res::kAwayText)->setWordWrap(true);
  const auto answer = [this](int id, AwayAnswer answer) {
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
  ControlAs<QLabel>(res::kAwayText)->setText(QString::fromStdString(choice.text));
  ControlAs<QLabel>(res::kAwayReason)->setText(QString::fromStdString(choice.reason));
  auto* out = ControlAs<QPushButton>(res::kAwayPunchOut);
  out->setText(QString::fromStdString(choice.punchOutText));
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
