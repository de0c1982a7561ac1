// The list controls of dialog templates beside the simple combo box: the
// drop-down list (editable or not) and the single-selection list box. Each
// keeps its lines in the order it was given (or, sorted, in its order:
// without regard to letter case unless told otherwise; a line goes behind
// its equals, so duplicates keep the order they came in), and each line
// carries a value that the control never looks at.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QVariant>
#include <functional>

namespace hr::platform {

// <0, 0 or >0 as a sorts before, with or after b.
using ListOrder = std::function<int(const QString& a, const QString& b)>;

class DropDownBox : public QComboBox {
  Q_OBJECT

 public:
  // Editable: an edit field above the list, whose text stays as typed (no
  // completion; Enter adds no line). Not editable: a field showing the
  // chosen line only.
  DropDownBox(bool editable, bool sorted, QWidget* parent = nullptr);

  bool Sorted() const { return sorted_; }
  // The order of a sorted box; the lines already in it must be in it.
  void SetOrder(ListOrder order) { order_ = std::move(order); }
  // At its place when sorted, else at the end; returns the line's index.
  int AddString(const QString& text, const QVariant& value = {});
  QVariant ValueAt(int index) const;

 private:
  void FitLines(int first, int last);

  bool sorted_;
  int longest_ = 0;  // the widest line's width in pixels
  ListOrder order_;
};

class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(bool sorted, QWidget* parent = nullptr);

  bool Sorted() const { return sorted_; }
  void SetOrder(ListOrder order) { order_ = std::move(order); }
  int AddString(const QString& text, const QVariant& value = {});
  // Removing the selected line leaves none selected.
  void DeleteAt(int index);
  QString TextAt(int index) const;
  QVariant ValueAt(int index) const;
  void SetValueAt(int index, const QVariant& value);

  // The selected line, or -1.
  int Selection() const;
  // Selects a line (-1 or out of range: none) without selectionChanged.
  void SetSelection(int index);

 signals:
  // The user selected another line (mouse or keys); -1 when none is left.
  void selectionChanged(int index);
  // A double click anywhere in the list, with the selection it leaves
  // (-1 on the empty part of a list without a selection).
  void doubleClickedAt(int index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool sorted_;
  ListOrder order_;
  bool quiet_ = false;
};

}  // namespace hr::platform
