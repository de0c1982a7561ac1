// The grey look under a dark system theme: every text of the main window,
// its project list, its menus (disabled items included) and the selection,
// measured in pictures of them, keeps a contrast of at least 4.5:1; so do
// the Sessions window's texts, and its bars stand 3:1 off the strip.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "editing/ui/sessions_window.h"
#include "platform/qt/dialog_colours.h"
#include "platform/qt/simple_combo_box.h"
#include "projects/project_colours.h"
#include "resources/resource.h"
#include "shell_fixture.h"

namespace hr {
namespace {

// Relative luminance and contrast as WCAG 2 defines them.
double Luminance(QRgb pixel) {
  // Undoes the sRGB curve: the grey level 192 becomes 0.753 and then about 0.527 in linear light.
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
         0.0722 * channel(qBlue(pixel));
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, black on the
// grey 192 about 0.577 / 0.05 = 11.5, and equal colours give 1, the lowest value possible.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Counts the pixels of each colour. The area is clipped to the picture first, so no pixel outside
// it is read; an area wholly outside gives an empty map.
std::map<QRgb, int> Colours(const QImage& picture, const QRect& area) {
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // Alpha is forced to opaque, so that pixels differing only in alpha count as one colour.
    for (int x = inside.left(); x <= inside.right(); ++x)
      ++counts[picture.pixel(x, y) | 0xFF000000];
  }
  return counts;
}

// Needs at least one colour, since the iterator is dereferenced unchecked. On a tie the lowest
// QRgb value wins: the map is ordered by it and max_element keeps the first.
QRgb MostFrequent(const std::map<QRgb, int>& counts) {
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// The contrast of the text in `area` of `picture`: its most frequent colour
// is the background, the colour farthest from it in luminance the text.
double TextContrast(const QImage& picture, const QRect& area) {
  const std::map<QRgb, int> counts = Colours(picture, area);
  // A single colour means the text is missing or painted in its background's colour; 1.0 makes the
  // 4.5 check fail.
  if (counts.size() < 2) return 1.0;  // no text at all
  const QRgb background = MostFrequent(counts);
  double best = 1.0;
  // Blended pixels at the edges of letters lie between the two colours, so the maximum finds the
  // solid strokes. A frame line inside the area would count as text just the same, which is why
  // callers trim their areas.
  for (const auto& [colour, count] : counts) best = std::max(best, Contrast(colour, background));
  return best;
}

// A dark theme as a desktop's platform theme hands it over: the whole
// palette and the palettes it gives some classes of their own.
QPalette DarkPalette() {
  QPalette dark;
  const QColor window(35, 38, 41), text(239, 240, 241), base(27, 30, 32);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // The theme's own disabled text reaches only about 3.1:1 on its window colour, so a disabled
    // item that keeps these colours fails the test.
    const QColor fore = group == QPalette::Disabled ? QColor(110, 113, 115) : text;
    dark.setColor(group, QPalette::Window, window);
    dark.setColor(group, QPalette::WindowText, fore);
    dark.setColor(group, QPalette::Base, base);
    dark.setColor(group, QPalette::AlternateBase, window);
    dark.setColor(group, QPalette::Text, fore);
    dark.setColor(group, QPalette::Button, QColor(49, 54, 59));
    dark.setColor(group, QPalette::ButtonText, fore);
    dark.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(group, QPalette::HighlightedText, QColor(252, 252, 252));
    dark.setColor(group, QPalette::ToolTipBase, window);
    dark.setColor(group, QPalette::ToolTipText, text);
    dark.setColor(group, QPalette::Light, QColor(64, 70, 76));
    dark.setColor(group, QPalette::Mid, QColor(40, 44, 48));
    dark.setColor(group, QPalette::Dark, QColor(20, 22, 24));
  }
  return dark;
}

class DarkThemeTest : public test::ShellTest {
 protected:
  // The old palette is saved before the body replaces it. The named classes get palettes of their
  // own because those take precedence over the general one; a look that changed only the general
  // palette would leave menus and fields dark.
  DarkThemeTest() : saved_(QApplication::palette()) {
    QApplication::setPalette(DarkPalette());
    for (const char* name : {"QMenu", "QMenuBar", "QLineEdit", "QAbstractItemView"}) {
      QApplication::setPalette(DarkPalette(), name);
    }
  }
  // Palettes belong to the whole process, so they would carry over into later tests if not put
  // back.
  ~DarkThemeTest() override {
    QApplication::setPalette(saved_);
    for (const char* name : {"QMenu", "QMenuBar", "QLineEdit", "QAbstractItemView"}) {
      QApplication::setPalette(saved_, name);
    }
  }

  // Expects rather than asserts, so one run names every unreadable text.
  static void ExpectReadable(const QImage& picture, const QRect& area, const QString& what) {
    EXPECT_GE(TextContrast(picture, area), 4.5) << what.toStdString();
  }

  QPalette saved_;
};

TEST_F(DarkThemeTest, EveryTextStaysReadable) {
  // The fixture's constructor has already set the dark theme; the grey look has to win over it,
  // before the window is built.
  platform::ApplyDialogColours(*qApp);
  auto w = Start("+wv");
  for (const char* name : {"Alpha", "Beta"}) {
    TypeProject(*w, name);
    Click(*w, res::kButtonAdd);
  }
  ClickEntry(*w, 0);  // Alpha selected: the selection's colours too
  // Disabled text, as on a busy window: a button and a menu item.
  w->Control(res::kButtonCancel)->setEnabled(false);
  w->menuBar()->actions().front()->menu()->actions().front()->setEnabled(false);
  // Grows the window to its size hint where it is smaller, but never shrinks it, so that no text
  // is cut off in the picture.
  w->resize(w->sizeHint().expandedTo(w->size()));
  QApplication::processEvents();

  const QImage window = w->grab().toImage();
  // Turns a widget's place into coordinates of the window's picture and trims the frame: with a
  // margin of 3, an 80 by 24 button is measured over 74 by 18 pixels.
  auto areaOf = [&](QWidget* widget, int margin) {
    return QRect(widget->mapTo(w.get(), QPoint(0, 0)), widget->size())
        .adjusted(margin, margin, -margin, -margin);
  };
  bool sawDisabled = false;
  for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
    sawDisabled = sawDisabled || !button->isEnabled();
    // A hidden or textless button would measure 1.0 or somebody else's pixels, so it is left out.
    if (button->isVisible() && !button->text().isEmpty())
      ExpectReadable(window, areaOf(button, 3), "button " + button->text());
  }
  auto* box = qobject_cast<platform::SimpleComboBox*>(w->Control(res::kProjectBox));
  ASSERT_NE(box, nullptr);
  ExpectReadable(window, areaOf(box->Edit(), 3), "the project field");
  ExpectReadable(window, areaOf(w->Control(res::kStatusLine), 3), "the status line");
  QListWidget* list = box->List();
  for (int row = 0; row < list->count(); ++row) {
    // Item rectangles are relative to the list's viewport, not to the list, so the mapping below
    // starts from there.
    const QRect item = list->visualItemRect(list->item(row));
    ExpectReadable(window, QRect(list->viewport()->mapTo(w.get(), item.topLeft()), item.size()),
                   "list entry " + list->item(row)->text());
  }
  EXPECT_TRUE(sawDisabled) << "no disabled button measured";
  // Used afresh for the menus, so that a disabled button cannot stand in for a disabled menu item.
  sawDisabled = false;
  const QRect bar(w->menuBar()->mapTo(w.get(), QPoint(0, 0)), w->menuBar()->size());
  for (QAction* top : w->menuBar()->actions()) {
    const QRect item = w->menuBar()->actionGeometry(top).translated(bar.topLeft());
    ExpectReadable(window, item, "menu " + top->text());

    QMenu* menu = top->menu();
    // popup() returns at once where exec() would block. The menu is a window of its own and is
    // grabbed separately, so its action rectangles need no mapping.
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QImage picture = menu->grab().toImage();
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      sawDisabled = sawDisabled || !action->isEnabled();
      ExpectReadable(picture, menu->actionGeometry(action).adjusted(2, 1, -2, -1),
                     top->text() + " > " + action->text());
    }
    menu->hide();
  }
  EXPECT_TRUE(sawDisabled) << "no disabled menu item measured";
}

TEST_F(DarkThemeTest, SessionsWindowStaysReadable) {
  // The rows are laid out on a week from Monday.
  test::ScopedEnv week("LC_TIME", "en_GB.UTF-8");
  platform::ApplyDialogColours(*qApp);
  auto w = Start("+wv");
  // Two sessions a day from Monday 1 March 1993, one project of each
  // colour of the palette, so that every colour's bar and name are seen.
  constexpr std::int32_t kMonday = 730944000, kHour = 3600;
  std::vector<std::string> names;
  std::set<std::size_t> colours;
  // Tries Project A, Project B and so on, keeping a name only if its colour is new; the loop ends
  // with exactly one name for each colour.
  for (char c = 'A'; names.size() < kProjectColourCount; ++c) {
    const std::string name = std::string("Project ") + c;
    if (colours.insert(ProjectColourIndex(name)).second) names.push_back(name);
  }
  TimeDatabase& db = w->State().Database();
  const std::int32_t clock = now_;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Two sessions share a day, at 8:00 and 13:00, three hours each: k = 3 gives day 1, Tuesday,
    // from 13:00 to 16:00.
    now_ = kMonday + static_cast<std::int32_t>(k / 2) * 24 * kHour + (k % 2 ? 13 : 8) * kHour;
    db.PunchIn(names[k], "");
    now_ += 3 * kHour;
    db.PunchOut(/*changeIcon=*/true);
  }
  // The window opens at the fixture's own time, not at that of the last punch.
  now_ = clock;
  Trigger(*w, res::kCmdEditSessions);
  editing::SessionsWindow* s = w->Sessions();
  ASSERT_NE(s, nullptr);
  s->SelectSession(2);  // the bar outlined, its row in the selection's colours
  QApplication::processEvents();

  const QImage window = s->grab().toImage();
  auto areaOf = [&](QWidget* widget, int margin) {
    return QRect(widget->mapTo(s, QPoint(0, 0)), widget->size())
        .adjusted(margin, margin, -margin, -margin);
  };
  editing::WeekStrip* strip = s->Strip();
  const QPoint origin = strip->mapTo(s, QPoint(0, 0));
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int day = static_cast<int>(k / 2);
    const QRect bar = strip->BarRect(day, k).translated(origin);
    // Stops here on an empty bar, as MostFrequent below needs pixels to count.
    ASSERT_FALSE(bar.isEmpty()) << names[k];
    // Inside the selection's outline.
    ExpectReadable(window, bar.adjusted(3, 3, -3, -3), QString::fromStdString("bar " + names[k]));
    // The fill covers more of the bar than the name does. Four pixels to the left lies free time,
    // clear of the selection's outline.
    const QRgb fill = MostFrequent(Colours(window, bar));
    const QRgb beside = window.pixel(bar.left() - 4, bar.center().y());
    EXPECT_GE(Contrast(fill, beside), 3.0) << names[k] << " against the strip";
    // Even k is the first session of its day, so each day's row is measured once.
    if (k % 2 == 0) {
      // The row's day on the left and its total on the right.
      const QRect row(origin.x(), bar.top() - 2, strip->width(), bar.height() + 4);
      ExpectReadable(window, QRect(row.left() + 2, row.top(), 76, row.height()),
                     QString("day %1").arg(day));
      ExpectReadable(window, QRect(row.right() - 50, row.top(), 48, row.height()),
                     QString("total of day %1").arg(day));
    }
  }
  QTreeWidget* list = s->List();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    for (int column = 0; column < 4; ++column) {
      // The rectangle spans the whole row; the header supplies where each column starts and how
      // wide it is.
      const QRect cell = list->visualItemRect(list->topLevelItem(row));
      const int left = list->header()->sectionViewportPosition(column);
      const QRect area(left, cell.top(), list->header()->sectionSize(column), cell.height());
      ExpectReadable(window, QRect(list->viewport()->mapTo(s, area.topLeft()), area.size()),
                     QString("row %1 column %2").arg(row).arg(column));
    }
  }
  for (int column = 0; column < list->header()->count(); ++column) {
    const QHeaderView* header = list->header();
    const QRect area(header->mapTo(s, QPoint(header->sectionViewportPosition(column), 0)),
                     QSize(header->sectionSize(column), header->height()));
    ExpectReadable(window, area.adjusted(2, 2, -2, -2),
                   "heading " + list->headerItem()->text(column));
  }
  for (QLabel* label : s->findChildren<QLabel*>()) {
    // An empty label has a single colour and would fail as unreadable.
    if (!label->text().isEmpty()) ExpectReadable(window, areaOf(label, 0), label->text());
  }
  bool sawDisabled = false;
  for (QPushButton* button : s->findChildren<QPushButton*>()) {
    sawDisabled = sawDisabled || !button->isEnabled();
    ExpectReadable(window, areaOf(button, 3), "button " + button->text());
  }
  EXPECT_TRUE(sawDisabled) << "no disabled button measured";
}

}  // namespace
}  // namespace hr
