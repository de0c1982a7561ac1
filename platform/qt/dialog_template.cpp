#include "platform/qt/dialog_template.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>

#include "platform/qt/list_controls.h"
#include "platform/qt/simple_combo_box.h"
#include "platform/qt/state_icons.h"
#include "platform/qt/translation.h"
#include "platform/qt/x11_window.h"

namespace hr::platform {

namespace {

// a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

Qt::Alignment TextAlignment(unsigned style) {
  if (style & kStyleCenter) return Qt::AlignHCenter | Qt::AlignTop;
  if (style & kStyleRight) return Qt::AlignRight | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

bool TakesMnemonicFocus(ControlKind kind) {
  return kind != ControlKind::kStatic && kind != ControlKind::kIcon &&
         kind != ControlKind::kGroupBox;
}

// One line of text beside an indicator, or a one-line label.
bool GrowsWithText(const ControlTemplate& c) {
  switch (c.kind) {
    case ControlKind::kAutoCheckBox:
    case ControlKind::kAutoRadioButton:
      return true;
    case ControlKind::kStatic:
      return c.height <= 10 && !(c.style & (kStyleCenter | kStyleRight));
    default:
      return false;
  }
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseWidth_ = std::max(1, (letters / 26 + 1) / 2);
  baseHeight_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return MulDiv(units, baseWidth_, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, baseHeight_, 8); }

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

DialogPage::DialogPage(const DialogTemplate& dialog, QWidget* parent)
    : QWidget(parent), units_(font()) {
  templateSize_ = QSize(units_.X(dialog.width), units_.Y(dialog.height));
  setFixedSize(templateSize_);

  QButtonGroup* radioGroup = nullptr;
  std::vector<Placed> placed;
  std::vector<QLabel*> waitingForBuddy;
  QWidget* previous = nullptr;
  for (const ControlTemplate& c : dialog.controls) {
    QWidget* widget = nullptr;
    // An edit's text is data (a file name), not words to translate.
    const bool data = c.kind == ControlKind::kEdit || c.kind == ControlKind::kReadOnlyEdit;
    const QString text = data ? QString::fromUtf8(c.text ? c.text : "") : Translated(c.text);
    switch (c.kind) {
      case ControlKind::kStatic: {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setAlignment(TextAlignment(c.style));
        label->setTextFormat(Qt::PlainText);
        if (text.contains('&')) waitingForBuddy.push_back(label);
        widget = label;
        break;
      }
      case ControlKind::kIcon: {
        auto* label = new QLabel(this);
        const QRect rect = units_.ToPixels(c.x, c.y, c.width, c.height);
        const int side = std::max(32, std::min(rect.width(), rect.height()));
        label->setPixmap(StateIcon(c.text).pixmap(side, side));
        widget = label;
        break;
      }
      case ControlKind::kGroupBox:
        widget = new QGroupBox(text, this);
        break;
      case ControlKind::kPushButton:
      case ControlKind::kDefPushButton: {
        auto* button = new QPushButton(text, this);
        // Enter presses the focused button, as in a dialog of the platform.
        button->setAutoDefault(true);
        button->setDefault(c.kind == ControlKind::kDefPushButton);
        widget = button;
        break;
      }
      case ControlKind::kAutoCheckBox:
        widget = new QCheckBox(text, this);
        break;
      case ControlKind::kAutoRadioButton: {
        auto* radio = new QRadioButton(text, this);
        if (!radioGroup || (c.style & kStyleGroup)) {
          radioGroup = new QButtonGroup(this);
          radioGroup->setExclusive(true);
        }
        radioGroup->addButton(radio, c.id);
        widget = radio;
        break;
      }
      case ControlKind::kEdit:
      case ControlKind::kReadOnlyEdit: {
        auto* edit = new QLineEdit(text, this);
        edit->setReadOnly(c.kind == ControlKind::kReadOnlyEdit);
        widget = edit;
        break;
      }
      case ControlKind::kSimpleCombo:
        widget = new SimpleComboBox(this);
        break;
      case ControlKind::kDropDownCombo:
      case ControlKind::kDropDownList:
        widget = new DropDownBox(c.kind == ControlKind::kDropDownCombo, c.style & kStyleSort, this);
        break;
      case ControlKind::kListBox:
        widget = new ListBox(c.style & kStyleSort, this);
        break;
    }
    if (c.kind != ControlKind::kAutoRadioButton && c.kind != ControlKind::kStatic) {
      radioGroup = nullptr;
    }
    const QRect original = units_.ToPixels(c.x, c.y, c.width, c.height);
    QRect rect = original;
    // A font wider than the one the template was drawn for would cut a
    // one-line text short; such a control grows to the right, within the
    // dialog, instead.
    if (GrowsWithText(c)) {
      const int wanted = widget->sizeHint().width();
      if (wanted > rect.width()) {
        rect.setWidth(std::min(wanted, templateSize_.width() - rect.x()));
      }
    }
    if (c.kind == ControlKind::kDropDownCombo || c.kind == ControlKind::kDropDownList) {
      rect.setHeight(widget->sizeHint().height());
    }
    widget->setGeometry(rect);
    placed.push_back({widget, original, rect, c.kind == ControlKind::kGroupBox});
    if (c.style & kStyleDisabled) widget->setEnabled(false);
    if (TakesMnemonicFocus(c.kind)) {
      for (QLabel* label : waitingForBuddy) label->setBuddy(widget);
      waitingForBuddy.clear();
      if (previous) QWidget::setTabOrder(previous, widget);
      previous = widget;
    }
    if (c.id >= 0) controls_[c.id] = widget;
  }
  MakeRoomForGrownTexts(placed);
}

void DialogPage::MakeRoomForGrownTexts(std::vector<Placed>& placed) {
  // A text grown over the control beside it (a longer word in another
  // language) moves that control, and all that lies right of where it
  // begins, over: columns stay aligned, the dialog widens, nothing is
  // covered. A template whose texts fit is left as drawn.
  const int gap = units_.X(2);
  bool moved = false;
  for (const Placed& grown : placed) {
    if (grown.rect.width() <= grown.original.width()) continue;
    for (const Placed& beside : placed) {
      if (&beside == &grown || beside.groupBox) continue;
      const bool sameRow =
          beside.rect.top() <= grown.rect.bottom() && grown.rect.top() <= beside.rect.bottom();
      if (!sameRow || beside.original.left() < grown.original.right()) continue;
      const int overlap = grown.rect.right() + gap - beside.rect.left();
      if (overlap <= 0) continue;
      const int at = beside.rect.left();
      for (Placed& p : placed) {
        if (p.rect.left() >= at) {
          p.rect.translate(overlap, 0);
        } else if (&p != &grown && p.rect.right() >= at) {
          p.rect.setRight(p.rect.right() + overlap);  // spans the column: keeps its right edge
        }
      }
      templateSize_.rwidth() += overlap;
      moved = true;
    }
  }
  if (!moved) return;
  for (const Placed& p : placed) p.widget->setGeometry(p.rect);
  setFixedSize(templateSize_);
}

QWidget* DialogPage::Control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

namespace {
Qt::WindowFlags DialogFlags(const DialogTemplate& dialog) {
  if (dialog.style & kDialogNoCaption) return Qt::Dialog | Qt::FramelessWindowHint;
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowCloseButtonHint;
}
}  // namespace

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& dialog)
    : QDialog(owner, DialogFlags(dialog)),
      page_(new DialogPage(dialog, this)),
      captioned_(!(dialog.style & kDialogNoCaption)) {
  setWindowTitle(Translated(dialog.caption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (dialog.style & kDialogNoCaption) {
    // Without the window manager's frame the pop-up draws its own border.
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    border->setLineWidth(1);
    auto* inner = new QVBoxLayout(border);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(page_);
    layout->addWidget(border);
  } else {
    layout->addWidget(page_);
  }
}

void TemplateDialog::showEvent(QShowEvent* event) {
  // Shown, not yet mapped: the window manager reads the state at the map.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (QWindow* window = windowHandle(); window && (!owner || owner->isMinimized())) {
    SkipTaskbar(*window);
  }
  if (captioned_ && !event->spontaneous()) FitCaption();
  // Centred over the owner here, at the width it has now.
  QDialog::showEvent(event);
}

// A window manager cuts a caption wider than the title bar leaves room for:
// the caption's width in the bold title font and room for the title bar's
// icon and buttons, a bar's height each.
int CaptionWidth(QWindow* window, const QString& caption) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  int bar = metrics.height() + 8;
  if (window) {
    if (const auto frame = RequestFrameExtents(*window, std::chrono::milliseconds(250))) {
      bar = std::max(bar, frame->top());
    }
  }
  constexpr int kTitleBarItems = 4;  // icon, close button, room for two more
  return metrics.horizontalAdvance(caption) + kTitleBarItems * bar;
}

// The template's width stays the least.
void TemplateDialog::FitCaption() {
  const int extra = CaptionWidth(windowHandle(), windowTitle()) - page_->width();
  if (extra <= 0) return;
  // The controls keep their places, centred in the wider box.
  layout()->setContentsMargins(extra / 2, 0, extra - extra / 2, 0);
  layout()->activate();
}

}  // namespace hr::platform
