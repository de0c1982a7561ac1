/*
 * Exercises the Qt side of the platform layer: file dialogs, message boxes, pages built from
 * templates, list and combo controls, the channel listener and termination signals. Modal dialogs
 * block their caller, so those tests first set up a WhenModalOpens watcher that answers from
 * inside the dialog's loop. Signal spies tell changes made by the user from changes made by the
 * program. The channel tests run the blocking client on a second thread while WaitUntil lets the
 * listener work on the test's own thread. Tests that clear a responder to reach a real dialog
 * install the failing responders again afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/channel.h"
#include "platform/qt/alt_letters.h"
#include "platform/qt/channel_listener.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/message_box.h"
#include "platform/qt/simple_combo_box.h"
#include "platform/qt/state_icons.h"
#include "platform/qt/termination_signals.h"
#include "qt_test_support.h"
#include "support/test_support.h"

namespace hr::platform {
namespace {

TEST(FileDialogTest, ResourceFiltersBecomeQtFilters) {
  // The resource form is pairs of label and patterns separated by bars, with a double bar at the
  // end. Each pair becomes "label (patterns)", the pairs are joined by ";;" and a semicolon
  // between patterns becomes a space. "*.*" turns into "*", because Qt would match the dot
  // literally and hide names without one. A missing end mark, as in "Only|*.x", is accepted.
  const struct {
    const char* resource;
    const char* qt;
  } cases[] = {
      {"Database Files (*.HRD)|*.hrd|All Files (*.*)|*.*||",
       "Database Files (*.HRD) (*.hrd);;All Files (*.*) (*)"},
      {"Report Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||",
       "Report Files (*.txt;*.csv) (*.txt *.csv);;All Files (*.*) (*)"},
      {"Only|*.x", "Only (*.x)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFilter(c.resource), QString(c.qt)) << c.resource;
}

// Only the last part of the path decides whether there is an extension, so the dot in
// "/a.dir/work" does not count. An extension already there keeps its case, and an empty default
// adds nothing, not even a dot.
TEST(FileDialogTest, DefaultExtensionOnlyWhenTheNameHasNone) {
  EXPECT_EQ(WithDefaultExtension("/a/work", "HRD"), "/a/work.HRD");
  EXPECT_EQ(WithDefaultExtension("/a/work.hrd", "HRD"), "/a/work.hrd");
  EXPECT_EQ(WithDefaultExtension("/a.dir/work", "HRD"), "/a.dir/work.HRD");
  EXPECT_EQ(WithDefaultExtension("/a/work", ""), "/a/work");
}

// The real dialog, answered from inside its own loop.
class RealFileDialogTest : public ::testing::Test {
 protected:
  // An empty responder lets the real dialog open. The setting outlives the fixture, so the
  // destructor has to replace it for the tests that follow.
  RealFileDialogTest() { SetFileDialogResponder({}); }
  ~RealFileDialogTest() override { test::InstallFailingResponders(); }

  test::TempDir dir_;
};

TEST_F(RealFileDialogTest, EachFilterShowsItsTextOnce) {
  QStringList shown;
  auto watch = test::WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
    // "fileTypeCombo" is the object name inside Qt's own file dialog; a native dialog has no such
    // child. The null check in the loop then leaves the list empty, and the comparison below fails
    // instead of the test crashing.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; types && i < types->count(); ++i) shown << types->itemText(i);
    dialog->reject();
  });
  FileDialogRequest request;
  request.title = "Open Database File";
  request.filter = "Database Files (*.HRD)|*.hrd|All Files (*.*)|*.*||";
  request.initialFile = QString::fromStdString(dir_.Path()) + "/";
  EXPECT_EQ(TitledFileDialog(request), std::nullopt);
  // The labels already contain "(*.HRD)" and the Qt filter adds the patterns once more, as in
  // "Database Files (*.HRD) (*.hrd)". The user must see only the label, and rejecting the dialog
  // must give no file at all.
  EXPECT_EQ(shown, (QStringList{"Database Files (*.HRD)", "All Files (*.*)"}));
}

TEST_F(RealFileDialogTest, OnlyASaveDialogAddsTheDefaultExtension) {
  // The open cases ask for a file that exists, so both names are created first. The names to be
  // saved are left absent, which also keeps an overwrite question from coming up.
  test::WriteFile(dir_.File("mydb"), "");
  test::WriteFile(dir_.File("old.hrd"), "");
  const QString dir = QString::fromStdString(dir_.Path());
  const struct {
    FileDialogRequest::Kind kind;
    const char* typed;
    const char* chosen;
  } cases[] = {
      {FileDialogRequest::Kind::kOpen, "mydb", "mydb"},
      {FileDialogRequest::Kind::kOpen, "old.hrd", "old.hrd"},
      {FileDialogRequest::Kind::kSave, "report", "report.HRD"},
      {FileDialogRequest::Kind::kSave, "r.txt", "r.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto watch = test::WhenModalOpens<QFileDialog>([](QFileDialog* dialog) {
      // QFileDialog declares accept() protected while QDialog has it public; the call is virtual,
      // so the file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();  // what the Open or Save button does
    });
    // The dialog's own refusal of a name that is not there ends it too.
    auto refusal = test::WhenModalOpens<QMessageBox>([](QMessageBox* box) {
      // ADD_FAILURE records the failure and goes on, so the box and the dialog behind it still get
      // closed.
      ADD_FAILURE() << "refused: " << box->text().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(box->parentWidget())) {
        // The box runs nested inside the file dialog's loop, so the dialog's rejection is queued
        // until control is back in an event loop. Without it the refused dialog would stay open
        // and the test would hang.
        QTimer::singleShot(0, dialog, &QDialog::reject);
      }
      box->reject();
    });
    FileDialogRequest request;
    request.kind = c.kind;
    request.title = "Choose";
    request.filter = "Database Files (*.HRD)|*.hrd|All Files (*.*)|*.*||";
    request.defaultExtension = "HRD";
    request.fileMustExist = c.kind == FileDialogRequest::Kind::kOpen;
    request.initialFile = dir + "/" + c.typed;
    // "mydb" stays as typed when opening, although a default extension is set, while "report"
    // becomes "report.HRD" when saving. "r.txt" has an extension already and is left alone.
    EXPECT_EQ(TitledFileDialog(request), dir + "/" + c.chosen);
  }
}

TEST_F(RealFileDialogTest, StartsWithTheAskedFilterSoProgramsWithoutExtensionShow) {
  test::WriteFile(dir_.File("editor"), "#!/bin/sh\n");
  QString shownFilter;
  auto watch = test::WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) {
      shownFilter = types->currentText();
    }
    static_cast<QDialog*>(dialog)->accept();
  });
  FileDialogRequest request;
  request.title = "Report Editor";
  request.filter = "Executable Files (*.EXE)|*.exe|All Files (*.*)|*.*||";
  // The index counts from zero, so 1 selects "All Files". Under the first filter, "*.exe", the
  // file "editor" would not be listed.
  request.initialFilter = 1;
  request.fileMustExist = true;
  request.initialFile = QString::fromStdString(dir_.File("editor"));
  EXPECT_EQ(TitledFileDialog(request), QString::fromStdString(dir_.File("editor")));
  EXPECT_EQ(shownFilter.toStdString(), "All Files (*.*)");
}

TEST(AltLettersTest, AnAltLetterWithoutATargetTypesNothing) {
  // This gets the application object and is told nothing of the window or its fields, which are
  // created afterwards.
  platform::SwallowUnboundAltLetters(*QCoreApplication::instance());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel("&Name", &window);
  auto* name = new QLineEdit(&window);
  // The buddy is what Alt+N leads to: the label takes the mnemonic and passes the focus to this
  // field.
  label->setBuddy(name);
  auto* date = new QLineEdit(&window);
  layout->addWidget(label);
  layout->addWidget(name);
  layout->addWidget(date);
  window.show();
  window.activateWindow();
  // Focus and mnemonics work only in an active window, so the rest would prove nothing without
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  date->setFocus();
  QTest::keyClick(date, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(date, Qt::Key_7, Qt::AltModifier);
  // Neither Alt+Q nor Alt+7 belongs to a mnemonic here, and neither may leave its character
  // behind. The plain Q that follows shows that the field still takes ordinary typing.
  EXPECT_EQ(date->text(), "");
  QTest::keyClick(date, Qt::Key_Q);
  EXPECT_EQ(date->text(), "q");
  // A mnemonic still takes its letter.
  QTest::keyClick(date, Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(name->hasFocus());
  EXPECT_EQ(name->text(), "");
}

TEST(MessageBoxTest, RealBoxShowsTheRequestAndAnswersTheButtonPressed) {
  SetMessageBoxResponder({});
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  auto yes = test::WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // Clicking the button ends the box's loop and lets ShowMessageBox return, so the values copied
    // above can be checked only after that call.
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "Cap", "<b>Alpha</b>", MessageIcon::kExclamation,
                           MessageButtons::kYesNo),
            MessageAnswer::kYes);
  EXPECT_EQ(caption, "Cap");
  EXPECT_EQ(text, "<b>Alpha</b>");
  EXPECT_EQ(icon, QMessageBox::Warning);

  // Escape answers No where there is no Cancel.
  auto escape = test::WhenModalOpens<QMessageBox>(
      [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(ShowMessageBox(nullptr, "Cap", "t", MessageIcon::kNone, MessageButtons::kYesNo),
            MessageAnswer::kNo);
  // The cleared responder would otherwise stay in force and let later tests open real boxes that
  // nobody answers.
  test::InstallFailingResponders();
}

TEST(MessageBoxTest, ScriptSeesEveryBox) {
  test::MessageBoxScript script;
  // Only one answer is prepared. The first box takes kCancel; the second has none left and gets
  // kOk, and both are recorded in the order shown.
  script.answers = {MessageAnswer::kCancel};
  EXPECT_EQ(ShowMessageBox(nullptr, "A", "one", MessageIcon::kStop, MessageButtons::kOkCancel),
            MessageAnswer::kCancel);
  EXPECT_EQ(ShowMessageBox(nullptr, "B", "two"), MessageAnswer::kOk);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[0].icon, MessageIcon::kStop);
  EXPECT_EQ(script.Lines(), (std::vector<QString>{"A: one", "B: two"}));
}

TEST(DialogUnitsTest, QuarterWidthAndEighthHeightRounded) {
  QFont font("DejaVu Sans");
  // A size in pixels rather than points keeps the base units independent of the screen's
  // resolution.
  font.setPixelSize(13);
  const DialogUnits units(font);
  const int w = units.BaseWidth();
  const int h = units.BaseHeight();
  ASSERT_GT(w, 0);
  EXPECT_EQ(units.X(4), w);
  EXPECT_EQ(units.Y(8), h);
  // Adding half the divisor before the integer division rounds to the nearest pixel. With a base
  // width of 7, 174 units are 1218 / 4 = 304.5 and give 305; with a base height of 13, 161 units
  // are 2093 / 8 = 261.6 and give 262, where plain division would give 261.
  EXPECT_EQ(units.X(174), (174 * w + 2) / 4);
  EXPECT_EQ(units.Y(161), (161 * h + 4) / 8);
  // Position and size are each converted and rounded on their own; the width is not the difference
  // of two converted edges.
  EXPECT_EQ(units.ToPixels(13, 15, 77, 106),
            QRect(units.X(13), units.Y(15), units.X(77), units.Y(106)));
}

// Places and sizes are in dialog units: x, y, width, height, then optional style bits. The tests
// lean on details here: label 10 stands just before field 11, kStyleGroup on 12 and 15 splits the
// radio buttons into two pairs, text 14 is wider than its box, and one control has the id -1.
const DialogTemplate& SampleTemplate() {
  static const DialogTemplate dialog{
      42,
      "Sample",
      200,
      100,
      {
          {10, ControlKind::kStatic, "&Name:", 4, 4, 30, 8},
          {11, ControlKind::kEdit, "start", 40, 2, 60, 12},
          {12, ControlKind::kAutoRadioButton, "&One", 4, 20, 60, 10, kStyleGroup},
          {13, ControlKind::kAutoRadioButton, "&Two", 4, 32, 60, 10},
          {14, ControlKind::kAutoCheckBox, "A check box with a long text", 4, 44, 20, 10},
          {15, ControlKind::kAutoRadioButton, "&Three", 4, 56, 60, 10, kStyleGroup},
          {16, ControlKind::kAutoRadioButton, "&Four", 4, 68, 60, 10},
          {1, ControlKind::kDefPushButton, "OK", 150, 80, 40, 14, kStyleDisabled},
          {-1, ControlKind::kStatic, "no id", 100, 88, 40, 8},
      }};
  return dialog;
}

TEST(DialogPageTest, ControlsSitAtTheirPlacesAndAreFoundById) {
  DialogPage page(SampleTemplate());
  const DialogUnits& u = page.Units();
  EXPECT_EQ(page.size(), QSize(u.X(200), u.Y(100)));
  auto* edit = page.ControlAs<QLineEdit>(11);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "start");
  EXPECT_EQ(edit->geometry(), u.ToPixels(40, 2, 60, 12));
  EXPECT_EQ(page.ControlAs<QLabel>(10)->buddy(), edit);  // the mnemonic reaches the field
  // Asking for the wrong widget type gives null, just like an unknown id, so callers have to check
  // the result.
  EXPECT_EQ(page.ControlAs<QPushButton>(11), nullptr);   // wrong kind
  EXPECT_EQ(page.Control(99), nullptr);
  // The template does hold a control with the id -1, but that value means "no id" and cannot be
  // looked up.
  EXPECT_EQ(page.Control(-1), nullptr);
  auto* ok = page.ControlAs<QPushButton>(1);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(ok->isEnabled());
  // A text wider than its box grows it instead of being cut, within the page.
  auto* check = page.ControlAs<QCheckBox>(14);
  EXPECT_GT(check->width(), u.X(20));
  EXPECT_LE(check->geometry().right(), page.width());
}

// A text grown over the field beside it (a longer word in another
// language) moves that column over and widens the page; a field spanning
// the column keeps its right edge with it.
TEST(DialogPageTest, AGrownTextMovesTheColumnBesideIt) {
  static const DialogTemplate dialog{
      43,
      "Columns",
      120,
      60,
      {
          {10, ControlKind::kStatic, "&A label far too long for its box:", 4, 4, 20, 8},
          {11, ControlKind::kEdit, "", 30, 2, 60, 12},
          {12, ControlKind::kStatic, "&B:", 4, 20, 20, 8},
          {13, ControlKind::kEdit, "", 30, 18, 60, 12},
          {14, ControlKind::kEdit, "", 4, 34, 86, 12},
          {1, ControlKind::kDefPushButton, "OK", 76, 44, 40, 14},
      }};
  // Fields 11 and 13 start at 30 and end at 90. Field 14 starts at 4, left of the column, but also
  // ends at 90, so it must widen rather than move. The button starts at 76, to the right of 30,
  // and so shifts with the column.
  DialogPage page(dialog);
  const DialogUnits& u = page.Units();
  QLabel* label = page.ControlAs<QLabel>(10);
  QWidget* first = page.Control(11);
  // How far the column moves depends on the font's text width, so the shift is measured once and
  // the other positions are checked against it.
  const int moved = first->x() - u.X(30);
  EXPECT_GT(moved, 0);
  EXPECT_FALSE(label->geometry().intersects(first->geometry()));
  EXPECT_EQ(page.Control(13)->x(), first->x());  // the column stays aligned
  // The short label lies left of the moved column and keeps both its place and its size.
  EXPECT_EQ(page.Control(12)->geometry(), u.ToPixels(4, 20, 20, 8));
  EXPECT_EQ(page.Control(14)->geometry().right(), first->geometry().right());
  EXPECT_EQ(page.Control(1)->x(), u.X(76) + moved);
  EXPECT_EQ(page.size(), QSize(u.X(120) + moved, u.Y(60)));
}

TEST(DialogPageTest, GroupStyleStartsANewRadioGroup) {
  DialogPage page(SampleTemplate());
  auto radio = [&](int id) { return page.ControlAs<QRadioButton>(id); };
  // Qt by itself lets all radio buttons of one parent exclude each other. Here the choice has to
  // follow the group style instead: 12 with 13, and 15 with 16.
  radio(12)->click();
  radio(15)->click();
  EXPECT_TRUE(radio(12)->isChecked());  // the other group leaves it alone
  radio(13)->click();
  EXPECT_FALSE(radio(12)->isChecked());
  EXPECT_TRUE(radio(15)->isChecked());
}

// Every list kind of a template, sorted and not, with a value per line.
const DialogTemplate& ListTemplate() {
  // Even ids are sorted and odd ids are not. The missing caption matters only to the dialog test,
  // which uses this template too.
  static const DialogTemplate dialog{
      43,
      "",
      200,
      100,
      {
          {20, ControlKind::kDropDownCombo, "", 4, 4, 60, 60, kStyleSort},
          {21, ControlKind::kDropDownCombo, "", 70, 4, 60, 60},
          {22, ControlKind::kDropDownList, "", 4, 20, 60, 60, kStyleSort},
          {23, ControlKind::kDropDownList, "", 70, 20, 60, 60},
          {24, ControlKind::kListBox, "", 4, 36, 60, 60, kStyleSort},
          {25, ControlKind::kListBox, "", 70, 36, 60, 60},
      },
      kDialogNoCaption};
  return dialog;
}

TEST(ListControlsTest, SortedKindsSortWithoutCaseAndKeepEqualsInArrivalOrder) {
  DialogPage page(ListTemplate());
  const QStringList arrivals = {"beta", "Alpha", "alpha", "Gamma"};
  struct Kind {
    int id;
    bool editable;
    QStringList expected;
  };
  const QStringList sorted = {"Alpha", "alpha", "beta", "Gamma"};
  for (const Kind& kind : {Kind{20, true, sorted}, Kind{21, true, arrivals},
                           Kind{22, false, sorted}, Kind{23, false, arrivals}}) {
    auto* box = page.ControlAs<DropDownBox>(kind.id);
    ASSERT_NE(box, nullptr) << kind.id;
    EXPECT_EQ(box->isEditable(), kind.editable) << kind.id;
    // The value is the arrival index, so the check below shows that each value moved with its
    // text: sorted, "beta" stands in row 2 but still carries 0. "Alpha" and "alpha" differ in
    // case, so indexOf tells them apart.
    for (int i = 0; i < arrivals.size(); ++i) box->AddString(arrivals[i], i);
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
      texts << box->itemText(i);
      EXPECT_EQ(box->ValueAt(i).toInt(), arrivals.indexOf(box->itemText(i))) << kind.id;
    }
    EXPECT_EQ(texts, kind.expected) << kind.id;
    // The closed field takes its own height, not the dropped list's.
    EXPECT_LT(box->height(), page.Units().Y(60));
  }
  for (const Kind& kind : {Kind{24, false, sorted}, Kind{25, false, arrivals}}) {
    auto* list = page.ControlAs<ListBox>(kind.id);
    ASSERT_NE(list, nullptr) << kind.id;
    for (int i = 0; i < arrivals.size(); ++i) list->AddString(arrivals[i], i * 10);
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->TextAt(i);
    EXPECT_EQ(texts, kind.expected) << kind.id;
    // "Gamma" arrived fourth, at index 3, so its value is 30 in whichever row it ends up.
    EXPECT_EQ(list->ValueAt(kind.expected.indexOf("Gamma")).toInt(), 30);
  }
  auto* list = page.ControlAs<ListBox>(24);
  // The function returns a negative number when the first text goes first; negating the comparison
  // sorts downwards. The list is emptied next, so the result rests only on lines added under the
  // new order: c, b, a.
  list->SetOrder([](const QString& a, const QString& b) { return -QString::compare(a, b); });
  list->clear();
  for (const char* text : {"a", "c", "b"}) list->AddString(text);
  EXPECT_EQ(list->TextAt(0), "c");
  EXPECT_EQ(list->TextAt(2), "a");
  // Row 3 is one past the end; reading it gives an empty text and an invalid value.
  EXPECT_EQ(list->TextAt(3), QString());
  EXPECT_FALSE(list->ValueAt(3).isValid());
}

TEST(ListControlsTest, ListBoxReportsTheUsersSelectionAndDoubleClicks) {
  ListBox list(/*sorted=*/true);
  // The height leaves free room under three lines, so a point at y = 190 hits the viewport but no
  // line.
  list.resize(150, 200);
  list.show();
  for (const char* name : {"Gamma", "Alpha", "Beta"}) list.AddString(name);
  QSignalSpy changed(&list, &ListBox::selectionChanged);
  QSignalSpy doubled(&list, &ListBox::doubleClickedAt);

  list.SetSelection(1);  // by program: no signal
  EXPECT_EQ(list.Selection(), 1);
  EXPECT_EQ(changed.count(), 0);
  // An index outside the list clears the selection instead of keeping the old one.
  list.SetSelection(7);
  EXPECT_EQ(list.Selection(), -1);

  // The double click below the lines leaves nothing selected.
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
  ASSERT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled.at(0).at(0).toInt(), -1);

  // Row 2 is "Gamma" after sorting. The list has to be visible and laid out for this rectangle to
  // be usable.
  const QPoint third = list.visualItemRect(list.item(2)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third);
  EXPECT_EQ(list.Selection(), 2);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.Selection(), 1);
  EXPECT_EQ(changed.count(), 2);

  // A double click begins with a click.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, third);
  ASSERT_EQ(doubled.count(), 2);
  EXPECT_EQ(doubled.at(1).at(0).toInt(), 2);

  // A click or double click below the lines keeps the selection.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
  EXPECT_EQ(list.Selection(), 2);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
  ASSERT_EQ(doubled.count(), 3);
  EXPECT_EQ(doubled.at(2).at(0).toInt(), 2);
  // The third change is the click that went from row 1 back to row 2. The double click on that
  // same line and the clicks below the lines added none.
  EXPECT_EQ(changed.count(), 3);

  list.DeleteAt(2);  // removing the selected line is no user's choice
  // The selection does not pass to a neighbouring line; it becomes -1.
  EXPECT_EQ(list.Selection(), -1);
  EXPECT_EQ(changed.count(), 3);
}

TEST(TemplateDialogTest, CaptionlessDialogHasNoTitleBar) {
  TemplateDialog popup(nullptr, ListTemplate());
  EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
  TemplateDialog plain(nullptr, SampleTemplate());
  EXPECT_FALSE(plain.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(plain.windowTitle(), "Sample");
}

TEST(StateIconsTest, BothIconsExistAndDiffer) {
  const QImage in = StateIcon("TIMEICON").pixmap(32, 32).toImage();
  const QImage out = StateIcon("OUTICON").pixmap(32, 32).toImage();
  ASSERT_FALSE(in.isNull());
  ASSERT_FALSE(out.isNull());
  // QImage compares contents, so this fails if both names lead to the same picture.
  EXPECT_NE(in, out);
  EXPECT_TRUE(StateIcon("NOSUCH").isNull());
}

TEST(SimpleComboBoxTest, SortsWithoutCaseKeepsDuplicatesAndPayloads) {
  SimpleComboBox box;
  // The entries carry the addresses of these variables, which identify an entry even where two
  // texts differ only in case.
  int a = 1, b = 2, c = 3, d = 4;
  box.AddSorted("beta", &a);
  box.AddSorted("Alpha", &b);
  box.AddSorted("alpha", &c);
  // The return value is the row the text landed in; "Gamma" goes behind three others, so it is 3.
  EXPECT_EQ(box.AddSorted("Gamma", &d), 3);
  ASSERT_EQ(box.Count(), 4);
  EXPECT_EQ(box.TextAt(0), "Alpha");
  EXPECT_EQ(box.TextAt(1), "alpha");  // a duplicate goes after its equal
  EXPECT_EQ(box.TextAt(2), "beta");
  EXPECT_EQ(box.DataAt(1), &c);
  box.DeleteAt(0);
  EXPECT_EQ(box.Count(), 3);
  // Rows move up after a deletion, and each payload stays with its text: "alpha" is now row 0 and
  // still has &c.
  EXPECT_EQ(box.DataAt(0), &c);
  EXPECT_EQ(box.TextAt(7), QString());
  EXPECT_EQ(box.DataAt(7), nullptr);
  box.Clear();
  EXPECT_EQ(box.Count(), 0);
}

TEST(SimpleComboBoxTest, PickingPutsTheTextIntoTheEditField) {
  SimpleComboBox box;
  box.resize(150, 200);
  box.show();
  for (const char* name : {"Alpha", "Beta", "Gamma"}) box.AddSorted(name);
  QSignalSpy changed(&box, &SimpleComboBox::selectionChanged);
  QSignalSpy doubled(&box, &SimpleComboBox::itemDoubleClicked);

  box.SetCurrentIndex(1);  // by program: no signal
  EXPECT_EQ(box.EditText(), "Beta");
  EXPECT_EQ(changed.count(), 0);

  // The key goes to the edit field, yet it moves the selection in the list and copies the chosen
  // text back.
  QTest::keyClick(box.Edit(), Qt::Key_Down);
  EXPECT_EQ(box.CurrentIndex(), 2);
  EXPECT_EQ(box.EditText(), "Gamma");
  QTest::keyClick(box.Edit(), Qt::Key_Down);  // stays at the end
  EXPECT_EQ(box.CurrentIndex(), 2);
  // The second Down found no further line and changed nothing, so only the step from row 1 to row
  // 2 was reported.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);

  const QRect first = box.List()->visualItemRect(box.List()->item(0));
  QTest::mouseClick(box.List()->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(box.EditText(), "Alpha");
  EXPECT_EQ(changed.count(), 2);
  QTest::mouseDClick(box.List()->viewport(), Qt::LeftButton, {}, first.center());
  ASSERT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled.at(0).at(0).toInt(), 0);

  box.SetEditText("typed");
  EXPECT_EQ(box.EditText(), "typed");
  box.SetCurrentIndex(-1);
  EXPECT_EQ(box.CurrentIndex(), -1);
}

TEST(ChannelListenerTest, DeliversTheBlockAndAnswersWithTheHandlersResult) {
  test::TempDir dir;
  // Has to be set before Listen, so that the channel lives in a private folder and cannot meet one
  // that is already in use.
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
  std::vector<std::pair<std::uint32_t, std::string>> got;
  // The return value travels back over the channel and becomes the sender's result, 7 in this
  // test.
  ChannelListener listener([&](std::uint32_t number, std::string block) -> std::uint32_t {
    got.emplace_back(number, std::move(block));
    return 7;
  });
  ASSERT_EQ(listener.Listen(), ChannelServer::ListenResult::kListening);
  // No window is created here: the answer follows the channel, true while it listens and false
  // again after Close.
  EXPECT_TRUE(MainWindowExists());

  std::uint32_t result = 0;
  SendResult sent = SendResult::kFailed;
  std::atomic<bool> done{false};
  // SendMessage waits for the reply, which the listener produces on the test's own thread, so
  // calling it there would block both sides. The plain variables it fills are read only after
  // join; the atomic flag alone is read while it runs.
  std::thread client([&] {
    sent = SendMessage(kPunchCommandMessage, "Project X", &result);
    done = true;
  });
  const bool finished = test::WaitUntil([&] { return done.load(); });
  // Joining comes before the assertion because a failed ASSERT returns at once, and destroying a
  // thread that was not joined ends the program.
  client.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(sent, SendResult::kDelivered);
  EXPECT_EQ(result, 7u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kPunchCommandMessage);
  EXPECT_EQ(got[0].second, "Project X");

  listener.Close();
  EXPECT_FALSE(listener.Listening());
  EXPECT_FALSE(MainWindowExists());
}

// A connection to the channel that sends `bytes` and then stays silent.
int IdlePeer(const std::string& bytes = {}) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = ChannelSocketPath();
  // The address was zeroed above, so the path stays terminated provided it is shorter than
  // sun_path.
  std::memcpy(addr.sun_path, path.data(), path.size());
  // The kernel queues the connection before the listener accepts it, so this can succeed on the
  // thread that also runs the listener. The caller owns the returned descriptor.
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test program.
  if (!bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return fd;
}

// True once the listener has closed the peer's connection.
bool Dropped(int fd) {
  char byte;
  // Zero means the other side has closed. On an open but silent connection MSG_DONTWAIT makes recv
  // return -1 at once instead of waiting.
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

class ChannelFloodTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the environment is already set when Listen is
  // called. A constructor cannot use gtest's ASSERT macros, hence EXPECT.
  ChannelFloodTest() { EXPECT_EQ(listener_.Listen(), ChannelServer::ListenResult::kListening); }
  ~ChannelFloodTest() override {
    for (int fd : peers_) ::close(fd);
  }

  // The order of these members matters: the listener comes after the folder, the environment and
  // the list its handler fills, so it is destroyed before them.
  test::TempDir dir_;
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.Path().c_str()};
  std::vector<std::string> got_;
  ChannelListener listener_{[this](std::uint32_t, std::string block) -> std::uint32_t {
    got_.push_back(std::move(block));
    return 0;
  }};
  std::vector<int> peers_;
};

TEST_F(ChannelFloodTest, IdlePeersDoNotHoldUpACommand) {
  // Silent, or gone quiet half-way through a head or a block: read one
  // after the other with their two seconds each, these took a minute.
  const std::string head = test::Hex("64 04 00 00 06 00 00 00");
  for (int i = 0; i < 30; ++i) {
    // The peers take turns: silent, five of the head's eight bytes, or a whole head with the first
    // two bytes of a block. That makes ten of each kind.
    peers_.push_back(IdlePeer(i % 3 == 0 ? "" : i % 3 == 1 ? head.substr(0, 5) : head + "Al"));
  }
  std::atomic<bool> done{false};
  SendResult sent = SendResult::kFailed;
  std::thread client([&] {
    sent = SendMessage(kPunchCommandMessage, "Alpha", nullptr);
    done = true;
  });
  const bool finished = test::WaitUntil([&] { return done.load(); });
  if (!finished) listener_.Close();  // so the client gives up
  client.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(sent, SendResult::kDelivered);
  // Only the complete command reached the handler; the half-sent blocks were not passed on.
  EXPECT_EQ(got_, std::vector<std::string>{"Alpha"});
}

TEST_F(ChannelFloodTest, OpenConnectionsAreCappedAndBounded) {
  const std::size_t extra = 3;
  for (std::size_t i = 0; i < ChannelListener::kMaxOpenConnections + extra; ++i) {
    peers_.push_back(IdlePeer());
  }
  // The oldest make room for the newer ones...
  ASSERT_TRUE(test::WaitUntil(
      [&] { return std::all_of(peers_.begin(), peers_.begin() + extra, Dropped); }));
  // This relies on the time limit not having run out yet: the first three were closed to make
  // room, and the rest must still be open.
  EXPECT_EQ(listener_.OpenConnections(), ChannelListener::kMaxOpenConnections);
  EXPECT_FALSE(Dropped(peers_.back()));
  // ...and each goes when its time is up.
  ASSERT_TRUE(test::WaitUntil([&] { return std::all_of(peers_.begin(), peers_.end(), Dropped); }));
  // Closed connections leave the count too, and a peer that sent nothing never reaches the
  // handler.
  EXPECT_EQ(listener_.OpenConnections(), 0u);
  EXPECT_TRUE(got_.empty());
}

TEST(TerminationSignalsTest, SignalArrivesInTheEventLoop) {
  TerminationSignals termination;
  // Must hold before anything is raised, because the default action of both signals would end the
  // test program.
  ASSERT_TRUE(termination.Installed());
  QSignalSpy received(&termination, &TerminationSignals::received);
  ::raise(SIGINT);
  ::raise(SIGTERM);
  // The signals are raised back to back before the event loop runs; both must come through it, in
  // the order they were raised.
  ASSERT_TRUE(test::WaitUntil([&] { return received.count() == 2; }));
  EXPECT_EQ(received.at(0).at(0).toInt(), SIGINT);
  EXPECT_EQ(received.at(1).at(0).toInt(), SIGTERM);
}

}  // namespace
}  // namespace hr::platform
