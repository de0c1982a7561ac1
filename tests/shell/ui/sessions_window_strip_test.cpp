// The Sessions window's strip: a bar's edge or the whole bar dragged, an
// empty stretch filled, each carried out through the core's preview,
// refused or cancelled without a byte of the file changed; and its rows
// beginning on the locale's first day of the week.
#include <gtest/gtest.h>
#include <locale.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "editing/ui/session_dialog.h"
#include "editing/ui/sessions_window.h"
#include "resources/resource.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using editing::SessionDialog;
using editing::SessionsWindow;
using platform::MessageAnswer;

// Monday 1 March 1993, midnight UTC.
constexpr std::int32_t kMonday = 730944000;
constexpr std::int32_t kHour = 3600;
constexpr std::int32_t kMinute = 60;
constexpr std::int32_t kTuesday9 = kMonday + 24 * kHour + 9 * kHour;

class SessionsStripTest : public test::ShellTest {
 protected:
  // Alpha on Tuesday 9:00–12:00 and the window open on its week, the
  // strip a pixel a minute so that a drag names whole minutes. A session
  // of the week before comes first in the file: the window's sessions are
  // those of its week. With `sunday`, Gamma on the Sunday before 10:00–11:00.
  SessionsWindow& Open(bool sunday = false) {
    window_ = Start();
    Book("Earlier", kTuesday9 - 7 * 24 * kHour, kTuesday9 - 7 * 24 * kHour + kHour);
    if (sunday) Book("Gamma", kMonday - 14 * kHour, kMonday - 13 * kHour);
    Book("Alpha", kTuesday9, kTuesday9 + 3 * kHour);
    Trigger(*window_, res::kCmdEditSessions);
    SessionsWindow* s = window_->Sessions();
    EXPECT_NE(s, nullptr);
    QWidget* strip = s->Strip();
    strip->setFixedWidth(strip->width() - s->Strip()->Strip(0).width() + 24 * 60);
    s->layout()->activate();
    EXPECT_EQ(s->Strip()->Strip(0).width(), 24 * 60);
    return *s;
  }
  void Book(const char* project, std::int32_t in, std::int32_t out) {
    TimeDatabase& db = window_->State().Database();
    const std::int32_t clock = now_;
    now_ = in;
    db.PunchIn(project, "");
    now_ = out;
    db.PunchOut(/*changeIcon=*/true);
    now_ = clock;
  }
  // Where `time` is drawn on the row of `day`, halfway down.
  QPoint At(SessionsWindow& s, int day, std::int32_t time) const {
    const QRect strip = s.Strip()->Strip(day);
    return {strip.left() + (time - (kMonday + day * 24 * kHour)) / kMinute, strip.center().y()};
  }
  // Pressed at `from` and let go at `to`, by way of a point in between.
  static QString Drag(SessionsWindow& s, QPoint from, QPoint to) {
    QWidget* strip = s.Strip();
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    QTest::mouseMove(strip, (from + to) / 2);
    QTest::mouseMove(strip, to);
    const QString shown = s.Strip()->DragText();
    QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    return shown;
  }
  static QRect Bar(SessionsWindow& s, int day, std::size_t session) {
    return s.Strip()->BarRect(day, session);
  }
  std::string Bytes() const { return test::ReadFile(DefaultDatabase()); }
  // The punches after the week before's.
  std::vector<std::string> Punches() const {
    std::vector<std::string> all = Records(DefaultDatabase(), true);
    EXPECT_EQ(all.at(0), "In Earlier@" + std::to_string(kTuesday9 - 7 * 24 * kHour));
    return {all.begin() + 2, all.end()};
  }
  static std::string Made(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }

  test::ScopedEnv state_{"XDG_STATE_HOME", Made(dir_.File("state")).c_str()};
  // Weeks from Monday, as the cases are laid out (C's begin on Sunday).
  test::ScopedEnv week_{"LC_TIME", "en_GB.UTF-8"};
  std::unique_ptr<MainWindow> window_;
};

std::vector<std::string> Session(const char* project, std::int32_t in, std::int32_t out) {
  return {std::string("In ") + project + "@" + std::to_string(in),
          std::string("Out ") + project + "@" + std::to_string(out)};
}

TEST_F(SessionsStripTest, DraggingAnEdgeOrTheBarChangesItsTimesAfterThePreview) {
  const std::int32_t noon = kTuesday9 + 3 * kHour;
  struct Case {
    const char* what;
    int day;
    std::int32_t grab, drop;  // times on the rows of Tuesday and `day`
    const char* shown;
    std::int32_t in, out;
  } cases[] = {
      // The start's edge is its first pixels, the end's its last.
      {"start later", 1, kTuesday9 + kMinute, kTuesday9 + 16 * kMinute, "Alpha 9:15–12:00",
       kTuesday9 + 15 * kMinute, noon},
      {"end later", 1, noon - 2 * kMinute, noon + 38 * kMinute, "Alpha 9:00–12:40", kTuesday9,
       noon + 40 * kMinute},
      // The bar taken in its middle keeps its length, onto Wednesday.
      {"moved a day and a half hour on", 2, kTuesday9 + 90 * kMinute,
       kTuesday9 + 24 * kHour + 120 * kMinute, "Alpha 9:30–12:30", kTuesday9 + 24 * kHour + 1800,
       noon + 24 * kHour + 1800},
  };
  SessionsWindow& s = Open();
  const std::string before = Bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.seen.clear();
    std::size_t outlined = 0, hatched = 0;
    boxes_.whileOpen = [&](const test::MessageBoxScript::Seen&) {
      outlined = s.Strip()->PreviewedBefore();
      hatched = s.Strip()->PreviewedAfter();
    };
    const QString shown = Drag(s, At(s, 1, c.grab), At(s, c.day, c.drop));
    EXPECT_EQ(shown, c.shown);
    ASSERT_EQ(boxes_.seen.size(), 1u);
    EXPECT_EQ(boxes_.seen[0].buttons, platform::MessageButtons::kOkCancel);
    EXPECT_EQ(outlined, 1u);
    EXPECT_EQ(hatched, 1u);
    EXPECT_EQ(Punches(), Session("Alpha", c.in, c.out));
    EXPECT_TRUE(s.Strip()->DragText().isEmpty());
    s.Undo();
    EXPECT_EQ(Bytes(), before);
  }
}

TEST_F(SessionsStripTest, ADragRefusedOrCancelledLeavesTheFileAsItWas) {
  SessionsWindow& s = Open();
  Book("Beta", kTuesday9 + 4 * kHour, kTuesday9 + 5 * kHour);
  s.Reload();
  const std::string before = Bytes();
  // Alpha's end dragged into Beta: the core's refusal, in the program's box.
  Drag(s, At(s, 1, kTuesday9 + 3 * kHour - kMinute),
       At(s, 1, kTuesday9 + 4 * kHour + 30 * kMinute));
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].buttons, platform::MessageButtons::kOk);
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
  EXPECT_TRUE(boxes_.seen[0].text.contains("Beta")) << boxes_.seen[0].text.toStdString();
  EXPECT_EQ(Bytes(), before);

  // Moved, and the preview cancelled.
  boxes_.answers = {MessageAnswer::kCancel};
  Drag(s, At(s, 1, kTuesday9 + kHour), At(s, 1, kTuesday9 + kHour - 30 * kMinute));
  ASSERT_EQ(boxes_.seen.size(), 2u);
  EXPECT_EQ(boxes_.seen[1].buttons, platform::MessageButtons::kOkCancel);
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(s.UndoButton()->isEnabled());

  // The open session, Sunday from 20:00, has no length to move.
  const std::int32_t clock = now_;
  now_ = kMonday + 6 * 24 * kHour + 20 * kHour;
  window_->State().Database().PunchIn("Gamma", "");
  now_ = kMonday + 6 * 24 * kHour + 22 * kHour;
  s.Reload();
  const std::string open = Bytes();
  Drag(s, At(s, 6, now_ - kHour), At(s, 6, now_ - 2 * kHour));
  ASSERT_EQ(boxes_.seen.size(), 3u);
  EXPECT_EQ(boxes_.seen[2].buttons, platform::MessageButtons::kOk);
  EXPECT_TRUE(boxes_.seen[2].text.startsWith("The open session"))
      << boxes_.seen[2].text.toStdString();
  EXPECT_EQ(Bytes(), open);
  now_ = clock;

  // Escape lets go of a drag; a click without a move changes nothing.
  QWidget* strip = s.Strip();
  QTest::mousePress(strip, Qt::LeftButton, {}, At(s, 1, kTuesday9 + kHour));
  QTest::mouseMove(strip, At(s, 1, kTuesday9 + 2 * kHour));
  EXPECT_FALSE(s.Strip()->DragText().isEmpty());
  QTest::keyClick(strip, Qt::Key_Escape);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, At(s, 1, kTuesday9 + 2 * kHour));
  QTest::mouseClick(strip, Qt::LeftButton, {}, At(s, 1, kTuesday9 + kHour));
  EXPECT_EQ(boxes_.seen.size(), 3u);
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.Selected(), std::optional<std::size_t>(0));
  EXPECT_EQ(Bytes(), open);
}

TEST_F(SessionsStripTest, FillGapProposesTheEmptyStretchWithTheProjectBeforeIt) {
  SessionsWindow& s = Open();
  Book("Beta", kTuesday9 + 4 * kHour, kTuesday9 + 5 * kHour);
  s.Reload();
  struct Seen {
    QString title, project, start, end;
  };
  std::vector<Seen> proposed;
  // Each dialog seen is taken as proposed.
  const auto take = [&] {
    return test::WhenModalOpens<SessionDialog>([&](SessionDialog* d) {
      proposed.push_back({d->windowTitle(), d->findChild<QComboBox*>("project")->currentText(),
                          d->findChild<QLineEdit*>("start")->text(),
                          d->findChild<QLineEdit*>("end")->text()});
      d->accept();
    });
  };
  auto watch = take();
  // A double click between Alpha and Beta fills that hour with Alpha.
  QTest::mouseDClick(s.Strip(), Qt::LeftButton, {}, At(s, 1, kTuesday9 + 3 * kHour + 20 * kMinute));
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0].title, "Fill Gap");
  EXPECT_EQ(proposed[0].project, "Alpha");
  EXPECT_EQ(proposed[0].start, "1993-03-02 12:00");
  EXPECT_EQ(proposed[0].end, "1993-03-02 13:00");
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].buttons, platform::MessageButtons::kOkCancel);
  std::vector<std::string> filled = Session("Alpha", kTuesday9, kTuesday9 + 3 * kHour);
  for (const auto& p : Session("Alpha", kTuesday9 + 3 * kHour, kTuesday9 + 4 * kHour)) {
    filled.push_back(p);
  }
  for (const auto& p : Session("Beta", kTuesday9 + 4 * kHour, kTuesday9 + 5 * kHour)) {
    filled.push_back(p);
  }
  EXPECT_EQ(Punches(), filled);

  // With Beta chosen, the button fills from its end to midnight; Cancel
  // of the preview leaves the file as it was.
  s.Undo();
  const std::string before = Bytes();
  QTest::mouseClick(s.Strip(), Qt::LeftButton, {}, At(s, 1, kTuesday9 + 4 * kHour + 30 * kMinute));
  boxes_.answers = {MessageAnswer::kCancel};
  auto again = take();
  s.FillGap();
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[1].project, "Beta");
  EXPECT_EQ(proposed[1].start, "1993-03-02 14:00");
  EXPECT_EQ(proposed[1].end, "1993-03-03 00:00");
  ASSERT_EQ(boxes_.seen.size(), 2u);
  EXPECT_EQ(Bytes(), before);

  // Before the day's first session there is no gap to fill: said, and
  // no dialog.
  QTest::mouseClick(s.Strip(), Qt::LeftButton, {}, At(s, 1, kTuesday9 - kHour));
  s.FillGap();
  EXPECT_EQ(proposed.size(), 2u);
  ASSERT_EQ(boxes_.seen.size(), 3u);
  EXPECT_EQ(boxes_.seen[2].icon, platform::MessageIcon::kExclamation);
  EXPECT_EQ(Bytes(), before);

  // A double click on a bar opens Change on it instead.
  auto change = test::WhenModalOpens<SessionDialog>([&](SessionDialog* d) {
    proposed.push_back(
        {d->windowTitle(), d->findChild<QComboBox*>("project")->currentText(), {}, {}});
    d->reject();
  });
  QTest::mouseDClick(s.Strip(), Qt::LeftButton, {}, At(s, 1, kTuesday9 + kHour));
  ASSERT_EQ(proposed.size(), 3u);
  EXPECT_EQ(proposed[2].title, "Change Session");
  EXPECT_EQ(proposed[2].project, "Alpha");
  EXPECT_EQ(Bytes(), before);
}

TEST_F(SessionsStripTest, TheRowsBeginOnTheLocalesFirstDayOfTheWeek) {
  SessionsWindow& s = Open(/*sunday=*/true);
  struct Case {
    const char* locale;
    const char* first;
    const char* last;
    int tuesday;  // the row of Alpha's day
    const char* total;
  } cases[] = {
      {"en_US.UTF-8", "Sunday 28 February: Gamma 10:00 to 11:00", "Saturday 6 March", 2,
       "Week total: 4:00"},
      {"en_GB.UTF-8", "Monday 1 March", "Sunday 7 March", 1, "Week total: 3:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const locale_t loc = ::newlocale(LC_ALL_MASK, c.locale, static_cast<locale_t>(0));
    if (!loc) GTEST_SKIP() << c.locale << " is not installed here";
    ::freelocale(loc);
    test::ScopedEnv locale("LC_ALL", c.locale);
    s.ShowWeekOf(kTuesday9);
    const QString days = s.Strip()->accessibleDescription();
    EXPECT_TRUE(days.startsWith(c.first)) << days.toStdString();
    EXPECT_TRUE(days.contains(QString(". ") + c.last + ": ")) << days.toStdString();
    EXPECT_EQ(s.WeekTotal()->text(), c.total);
    // Tuesday is chosen and lists Alpha, whichever row it is.
    ASSERT_EQ(s.List()->topLevelItemCount(), 1);
    s.SelectSession(c.tuesday == 2 ? 1 : 0);
    EXPECT_FALSE(Bar(s, c.tuesday, *s.Selected()).isEmpty());
  }
}

}  // namespace
}  // namespace hr
