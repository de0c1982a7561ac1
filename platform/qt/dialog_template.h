// Dialogs built from templates: each control listed by id, kind, text,
// position and size in dialog units, as a resource lists it. A dialog unit
// is a quarter of the dialog font's average character width across and an
// eighth of its height down, so a layout keeps its proportions at any font
// size. Code finds a control by its id.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <initializer_list>
#include <map>
#include <vector>

class QButtonGroup;
class QWindow;

namespace hr::platform {

enum class ControlKind {
  kStatic,  // label; a mnemonic in its text moves to the next control
  kIcon,    // picture of the icon resource named by the text
  kGroupBox,
  kPushButton,
  kDefPushButton,  // the dialog's default button
  kAutoCheckBox,
  kAutoRadioButton,
  kEdit,
  kReadOnlyEdit,
  kSimpleCombo,  // edit field with its list always shown below
  // Drop-down lists (DropDownBox), editable or not; sorted with kStyleSort.
  // As in a resource, the height is that of the dropped list; the closed
  // field takes its own height.
  kDropDownCombo,
  kDropDownList,
  // Single-selection list box (ListBox); sorted with kStyleSort.
  kListBox,
};

enum ControlStyle : unsigned {
  kStyleNone = 0,
  // Starts a new group of radio buttons, which exclude each other. A group
  // also ends at any control that is neither a radio button nor a label.
  kStyleGroup = 1u << 0,
  kStyleCenter = 1u << 1,  // centred text
  kStyleRight = 1u << 2,   // right-aligned text
  kStyleDisabled = 1u << 3,
  kStyleSort = 1u << 4,  // a list kind keeps its lines sorted
};

enum DialogStyle : unsigned {
  kDialogStyleNone = 0,
  // No caption and no system menu, a thin border: a pop-up.
  kDialogNoCaption = 1u << 0,
};

struct ControlTemplate {
  int id;
  ControlKind kind;
  const char* text;
  int x, y, width, height;
  unsigned style = kStyleNone;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int width, height;
  std::vector<ControlTemplate> controls;
  unsigned style = kDialogStyleNone;
};

// Dialog units of one font, turned into pixels the way the original
// platform does it: the average width of the 52 letters, rounded, and the
// line height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int BaseWidth() const { return baseWidth_; }
  int BaseHeight() const { return baseHeight_; }
  int X(int units) const;
  int Y(int units) const;
  QRect ToPixels(int x, int y, int width, int height) const;

 private:
  int baseWidth_;
  int baseHeight_;
};

// A widget holding the controls of a template at their places; its size is
// the template's.
class DialogPage : public QWidget {
 public:
  explicit DialogPage(const DialogTemplate& dialog, QWidget* parent = nullptr);

  // The control with the id, or null. Ids are unique within a template;
  // controls without a meaningful id (-1) are not found.
  QWidget* Control(int id) const;
  template <class T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }
  const DialogUnits& Units() const { return units_; }
  QSize sizeHint() const override { return templateSize_; }

 private:
  struct Placed {
    QWidget* widget;
    QRect original;  // as the template draws it
    QRect rect;      // where it is
    bool groupBox;
  };
  void MakeRoomForGrownTexts(std::vector<Placed>& placed);

  QSize templateSize_;
  DialogUnits units_;
  std::map<int, QWidget*> controls_;
};

// The width a window needs for a window manager's title bar to show
// `caption` whole; `window` (created, not yet shown) is asked for the bar's
// height where the window manager tells it.
int CaptionWidth(QWindow* window, const QString& caption);

// A modal dialog made of one template page: the template's caption, a system
// menu and close button, no sizing border (or, kDialogNoCaption, only a
// thin border); its controls found by id.
class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(QWidget* owner, const DialogTemplate& dialog);

  QWidget* Control(int id) const { return page_->Control(id); }
  template <class T>
  T* ControlAs(int id) const {
    return page_->ControlAs<T>(id);
  }

 protected:
  // A dialog without an owner, or over a minimized one, gets no taskbar
  // entry of its own where the window system allows; a captioned one is
  // widened where its caption would be cut in the title bar.
  void showEvent(QShowEvent* event) override;

 private:
  void FitCaption();

  DialogPage* page_;
  bool captioned_;
};

}  // namespace hr::platform
