/*
 * Drives the project popup and the about dialog as a user would, with clicks and keys, and checks
 * the result each hands back. A popup runs its own modal loop, so the test's steps are passed in
 * as a callback that starts once the popup is open; the answers are read after that loop ends. The
 * callback must therefore close the popup, or the run would not return. Project names come from
 * the fixture, and the popup lists them sorted, whatever the order they were added in.
 */
#include "dialogs/ui/project_popup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "dialog_world.h"
#include "platform/qt/list_controls.h"
#include "resources/resource.h"

namespace hr {
namespace {

class ProjectPopupTest : public test::DialogWorld {
 protected:
  struct Outcome {
    int result;
    std::string name;
    // Row of the chosen line, or -1 where the name was kept with nothing selected; it tells apart
    // names that differ only in case.
    int entry;
  };
  // Opens the popup for the current project `name` and lets `user` work it.
  Outcome Run(const std::string& name, std::function<void(ProjectPopup*)> user) {
    DialogContext context = Context();
    ProjectPopup popup(nullptr, context, name);
    auto watch = test::WhenModalOpens<ProjectPopup>(std::move(user));
    // Blocks until `user` has closed the popup, so the watch has to exist before this line, and
    // name and entry are read only after it.
    const int result = popup.Run();
    return {result, popup.Name(), popup.Entry()};
  }
  static platform::ListBox* List(ProjectPopup* p) {
    return p->ControlAs<platform::ListBox>(res::kPopupList);
  }
  static QPoint Line(ProjectPopup* p, int row) {
    // Handles pending events first, so that the row's rectangle is asked for after any waiting
    // layout; it is in viewport coordinates, which is what DoubleClick needs.
    QApplication::processEvents();
    return List(p)->visualItemRect(List(p)->item(row)).center();
  }
  static void DoubleClick(ProjectPopup* p, QPoint at) {
    // A single click comes first, as it does when a user double-clicks, so a line under the
    // pointer can become selected.
    QTest::mouseClick(List(p)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List(p)->viewport(), Qt::LeftButton, {}, at);
  }
  static void Press(ProjectPopup* p, int id) { p->ControlAs<QPushButton>(id)->click(); }
};

TEST_F(ProjectPopupTest, OpensWithTheCurrentProjectAndInChoosesIt) {
  for (const char* name : {"Beta", "Alpha"}) AddProject(name);
  const Outcome in = Run("Beta", [](ProjectPopup* p) {
    EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);  // no caption
    EXPECT_EQ(p->ControlAs<QLabel>(res::kPopupLabel)->text(), "&Select project:");
    ASSERT_EQ(List(p)->count(), 2);
    EXPECT_EQ(List(p)->TextAt(0), "Alpha");
    EXPECT_EQ(List(p)->Selection(), 1);
    QTest::keyClick(List(p), Qt::Key_Return);  // Enter is In
  });
  EXPECT_EQ(in.result, res::kPopupChosen);
  EXPECT_EQ(in.name, "Beta");
  EXPECT_EQ(in.entry, 1);
}

TEST_F(ProjectPopupTest, PreselectsTheFirstEntryBeginningWithTheName) {
  for (const char* name : {"Alphabet", "Alpha", "Beta"}) AddProject(name);
  const struct {
    const char* current;
    int selected;
  } cases[] = {{"Alpha", 0}, {"alphab", 1}, {"", 0}, {"Gamma", -1}};
  for (const auto& c : cases) {
    Run(c.current, [&](ProjectPopup* p) {
      EXPECT_EQ(List(p)->Selection(), c.selected) << c.current;
      p->reject();
    });
  }
}

TEST_F(ProjectPopupTest, InWantsASelectionOutAndCancelDoNot) {
  AddProject("Alpha");
  const Outcome out = Run("Gamma", [](ProjectPopup* p) {
    Press(p, res::kPopupIn);  // nothing selected: it stays open
    EXPECT_TRUE(p->isVisible());
    Press(p, res::kPopupOut);
  });
  EXPECT_EQ(out.result, res::kPopupOut);
  EXPECT_EQ(Run("Alpha", [](ProjectPopup* p) { Press(p, res::kIdCancel); }).result, res::kIdCancel);
  EXPECT_EQ(Run("Alpha", [](ProjectPopup* p) { QTest::keyClick(p, Qt::Key_Escape); }).result,
            res::kIdCancel);
}

TEST_F(ProjectPopupTest, DoubleClickChoosesTheEntryItselfOrKeepsTheName) {
  for (const char* name : {"ALPHA", "Alpha", "Beta"}) AddProject(name);
  const Outcome second = Run("Beta", [](ProjectPopup* p) { DoubleClick(p, Line(p, 1)); });
  EXPECT_EQ(second.result, res::kPopupChosen);
  EXPECT_EQ(second.name, "Alpha");
  EXPECT_EQ(second.entry, 1);  // not the "ALPHA" before it

  // Below the lines with nothing selected: the current project is kept.
  const Outcome kept = Run("Gamma", [](ProjectPopup* p) {
    // Three pixels above the lower edge, which lies under the last line because the list holds
    // only three names.
    DoubleClick(p, QPoint(5, List(p)->viewport()->height() - 3));
  });
  EXPECT_EQ(kept.result, res::kPopupChosen);
  EXPECT_EQ(kept.name, "Gamma");
  EXPECT_EQ(kept.entry, -1);
}

TEST_F(ProjectPopupTest, NothingToNameIsNoChoice) {
  // An empty list after a punch out: a double click must not punch into a
  // nameless project.
  const Outcome none = Run("", [](ProjectPopup* p) { DoubleClick(p, QPoint(5, 5)); });
  EXPECT_EQ(none.result, res::kIdCancel);
}

TEST_F(ProjectPopupTest, OpensAtTheClickWithinTheScreen) {
  DialogContext context = Context();
  ProjectPopup popup(nullptr, context, "");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  popup.PlaceNear(area.topLeft() + QPoint(20, 30));
  EXPECT_EQ(popup.pos(), area.topLeft() + QPoint(20, 30));
  // Placed exactly there the popup would hang off the screen, so it has to be moved back inside.
  popup.PlaceNear(area.bottomRight());  // a tray in the corner
  EXPECT_TRUE(area.contains(popup.frameGeometry().bottomRight())) << popup.pos().x();
}

TEST(AboutDialogTest, ShowsTheProductVersionAndWhatTheWatchSees) {
  AboutDialog about(nullptr, "Windows seen: all applications (Sway)");
  EXPECT_EQ(about.windowTitle(), "About Chronotallyware");
  QStringList lines;
  for (const QLabel* label : about.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) {
      lines << label->text();
      EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << label->text().toStdString();
    } else {
      EXPECT_FALSE(label->pixmap().isNull());  // the icon
    }
  }
  EXPECT_EQ(lines, (QStringList{"Chronotallyware", "Version 1.2",
                                "Windows seen: all applications (Sway)"}));
  auto watch = test::WhenModalOpens<AboutDialog>(
      [](AboutDialog* open) { open->ControlAs<QPushButton>(res::kIdOk)->click(); });
  EXPECT_EQ(about.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace hr
