// The "simple" combo box: an edit field with its list always shown below.
// The list is sorted without regard to letter case, keeps duplicates, and
// each item carries a pointer-sized payload that the box never touches.
#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace hr::platform {

class SimpleComboBox : public QWidget {
  Q_OBJECT

 public:
  explicit SimpleComboBox(QWidget* parent = nullptr);

  // <0, 0 or >0 as a sorts before, with or after b.
  using Order = std::function<int(const QString& a, const QString& b)>;
  // Replaces the order AddSorted keeps (by default QString's, ignoring
  // case), so the box can sort exactly as a list kept elsewhere does. The
  // items already in the box must be in the new order.
  void SetOrder(Order order);

  // Inserts after every item that sorts before or equal to `text`; returns
  // the new item's index.
  int AddSorted(const QString& text, void* data = nullptr);
  void DeleteAt(int index);
  int Count() const;
  QString TextAt(int index) const;
  void* DataAt(int index) const;
  void SetDataAt(int index, void* data);
  void Clear();

  // The selected item, or -1.
  int CurrentIndex() const;
  // Selects an item (-1: none) and puts its text into the edit field, as
  // the list does when the user picks an item; no selectionChanged.
  void SetCurrentIndex(int index);

  QString EditText() const;
  void SetEditText(const QString& text);

  QLineEdit* Edit() const { return edit_; }
  QListWidget* List() const { return list_; }

 signals:
  // The user chose another item in the list (mouse or arrow keys).
  void selectionChanged(int index);
  void itemDoubleClicked(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectByUser(int index);

  QLineEdit* edit_;
  QListWidget* list_;
  Order order_;
};

}  // namespace hr::platform
