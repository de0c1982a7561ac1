#include "platform/qt/list_controls.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace hr::platform {

namespace {

constexpr int kValueRole = Qt::UserRole;

// Behind the last of `count` lines that sorts before or equal to `text`,
// found by halving, so a long list filled line by line stays quick.
template <class TextAt>
int SortedPlace(int count, const QString& text, const ListOrder& order, TextAt textAt) {
  int index = 0;
  while (count > 0) {
    const int half = count / 2;
    const QString other = textAt(index + half);
    const int result =
        order ? order(other, text) : QString::compare(other, text, Qt::CaseInsensitive);
    if (result <= 0) {
      index += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return index;
}

}  // namespace

DropDownBox::DropDownBox(bool editable, bool sorted, QWidget* parent)
    : QComboBox(parent), sorted_(sorted) {
  setEditable(editable);
  if (editable) {
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
  }
  connect(model(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { FitLines(first, last); });
}

int DropDownBox::AddString(const QString& text, const QVariant& value) {
  const int index =
      sorted_ ? SortedPlace(count(), text, order_, [this](int i) { return itemText(i); }) : count();
  insertItem(index, text, value);
  return index;
}

// The template's width is the least: at a wider font the box grows to the
// right, within its dialog, until its longest line shows whole, and the
// open list is at least as wide as that line. Only the new lines are
// measured, so a long list filled line by line stays quick.
void DropDownBox::FitLines(int first, int last) {
  for (int i = first; i <= last; ++i) {
    longest_ = std::max(longest_, fontMetrics().horizontalAdvance(itemText(i)));
  }
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.rect = QRect(0, 0, width(), height());
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  const int wanted = width() - field.width() + longest_ + frame;
  const int room = parentWidget() ? parentWidget()->width() - x() : wanted;
  if (wanted > width()) resize(std::max(width(), std::min(wanted, room)), height());
  view()->setMinimumWidth(longest_ + frame + view()->verticalScrollBar()->sizeHint().width());
}

QVariant DropDownBox::ValueAt(int index) const { return itemData(index, kValueRole); }

ListBox::ListBox(bool sorted, QWidget* parent) : QListWidget(parent), sorted_(sorted) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!quiet_) emit selectionChanged(Selection());
  });
}

int ListBox::AddString(const QString& text, const QVariant& value) {
  const int index =
      sorted_ ? SortedPlace(count(), text, order_, [this](int i) { return item(i)->text(); })
              : count();
  auto* line = new QListWidgetItem(text);
  line->setData(kValueRole, value);
  insertItem(index, line);
  return index;
}

void ListBox::DeleteAt(int index) {
  if (index < 0 || index >= count()) return;
  const bool was = quiet_;
  quiet_ = true;
  const bool selected = Selection() == index;
  delete takeItem(index);
  // The view would select a neighbour in its place.
  if (selected) SetSelection(-1);
  quiet_ = was;
}

QString ListBox::TextAt(int index) const {
  const QListWidgetItem* line = item(index);
  return line ? line->text() : QString();
}

QVariant ListBox::ValueAt(int index) const {
  const QListWidgetItem* line = item(index);
  return line ? line->data(kValueRole) : QVariant();
}

void ListBox::SetValueAt(int index, const QVariant& value) {
  if (QListWidgetItem* line = item(index)) line->setData(kValueRole, value);
}

int ListBox::Selection() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::SetSelection(int index) {
  const bool was = quiet_;
  quiet_ = true;
  if (index < 0 || index >= count()) {
    clearSelection();
    setCurrentItem(nullptr);
  } else {
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
  }
  quiet_ = was;
}

// A click below the last line keeps the selection; a Qt list would clear it.
void ListBox::mousePressEvent(QMouseEvent* event) {
  if (!itemAt(event->position().toPoint())) {
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClickedAt(Selection());
}

}  // namespace hr::platform
