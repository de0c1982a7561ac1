/*
 * Joins a line edit and a list so that picking an item fills the edit field, while typing leaves
 * the list's selection alone. Clicks and arrow keys end in SelectByUser, which selects and then
 * signals; a direct call to SetCurrentIndex selects without a selectionChanged. The list widget
 * holds the only copy of the items, and AddSorted relies on them already being in order.
 */
#include "platform/qt/simple_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace hr::platform {

namespace {
constexpr int kDataRole = Qt::UserRole;
}

SimpleComboBox::SimpleComboBox(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
  setFocusProxy(edit_);
  // The edit field keeps the focus; the list only shows and picks.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->installEventFilter(this);
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SelectByUser(list_->row(item)); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = list_->row(item);
    SetCurrentIndex(row);
    emit itemDoubleClicked(row);
  });
}

void SimpleComboBox::SetOrder(Order order) { order_ = std::move(order); }

int SimpleComboBox::AddSorted(const QString& text, void* data) {
  // Behind the last item that sorts before or equal to `text`, found by
  // halving: a long list loaded entry by entry stays quick.
  int index = 0;
  int count = list_->count();
  // With b, d, d, f in the list and d to add, half is 2 and the second d compares equal, so index
  // becomes 3 and count 1. Then f sorts after d, count drops to 0, and the new item goes in at 3,
  // behind its equals.
  while (count > 0) {
    const int half = count / 2;
    const QString other = list_->item(index + half)->text();
    const int order =
        order_ ? order_(other, text) : QString::compare(other, text, Qt::CaseInsensitive);
    if (order <= 0) {
      index += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  auto* item = new QListWidgetItem(text);
  // The pointer is kept as an integer in the item. The box does not own what it points to: neither
  // DeleteAt nor Clear frees it.
  item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  list_->insertItem(index, item);
  return index;
}

void SimpleComboBox::DeleteAt(int index) {
  if (index < 0 || index >= list_->count()) return;
  // takeItem gives up ownership, so the delete is what frees the item. The edit field keeps its
  // text even when the selected item goes.
  delete list_->takeItem(index);
}

int SimpleComboBox::Count() const { return list_->count(); }

QString SimpleComboBox::TextAt(int index) const {
  const QListWidgetItem* item = list_->item(index);
  return item ? item->text() : QString();
}

void* SimpleComboBox::DataAt(int index) const {
  const QListWidgetItem* item = list_->item(index);
  return item ? reinterpret_cast<void*>(item->data(kDataRole).value<quintptr>()) : nullptr;
}

void SimpleComboBox::SetDataAt(int index, void* data) {
  if (QListWidgetItem* item = list_->item(index)) {
    item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  }
}

void SimpleComboBox::Clear() {
  list_->clear();
  edit_->clear();
}

int SimpleComboBox::CurrentIndex() const {
  // Asks for the selection, not the current row, since a Qt list can have a current row with
  // nothing selected.
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void SimpleComboBox::SetCurrentIndex(int index) {
  if (index < 0 || index >= list_->count()) {
    // The edit field is left alone here, so typed text survives dropping the selection.
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
    return;
  }
  list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  list_->scrollToItem(list_->item(index));
  edit_->setText(list_->item(index)->text());
  edit_->selectAll();
}

QString SimpleComboBox::EditText() const { return edit_->text(); }

void SimpleComboBox::SetEditText(const QString& text) { edit_->setText(text); }

void SimpleComboBox::SelectByUser(int index) {
  SetCurrentIndex(index);
  emit selectionChanged(CurrentIndex());
}

void SimpleComboBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The field takes its natural height first: in a box 20 high with a field wanting 24, the field
  // gets 20 and the list 0.
  const int editHeight = std::min(height(), edit_->sizeHint().height());
  edit_->setGeometry(0, 0, width(), editHeight);
  list_->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

bool SimpleComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const int count = list_->count();
      if (count > 0) {
        const int current = CurrentIndex();
        int next = key->key() == Qt::Key_Down ? current + 1 : current - 1;
        // Without a selection either arrow picks the first item. At an end the clamp gives the
        // current row again (Down from 2 of 3 items gives 3, then 2), and nothing is signalled.
        if (current < 0) next = 0;
        next = std::clamp(next, 0, count - 1);
        if (next != current) SelectByUser(next);
      }
      // Consumed even when nothing moved, so the line edit does not act on these keys itself.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace hr::platform
