/*
 * Shows one week of sessions as a strip and a list, and routes clicks, keys and buttons to the
 * edits. ShowWeekOf sets the day boundaries and clears the selection, Reload reads the sessions
 * over them and hands them to the strip, and ShowDay lists those that have a bar on the chosen
 * day. The strip and the list share one selection, an index into the week as last read. Undo and
 * redo change the file through an Editor, then reload.
 */
#include "editing/ui/sessions_window.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "database/clock.h"
#include "editing/edit_time.h"
#include "editing/editor.h"
#include "editing/week_sessions.h"
#include "reports/calendar.h"

namespace hr::editing {

namespace {

constexpr std::int32_t kDay = 86400;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QPushButton* Button(QBoxLayout* row, const QString& text, QWidget* owner,
                    void (SessionsWindow::*action)(), SessionsWindow* window) {
  auto* button = new QPushButton(text, owner);
  QObject::connect(button, &QPushButton::clicked, window, action);
  row->addWidget(button);
  return button;
}

}  // namespace

SessionsWindow::SessionsWindow(std::string databaseFile, std::function<void()> afterEdit,
                               QWidget* owner)
    : QWidget(owner, Qt::Window),
      file_(std::move(databaseFile)),
      afterEdit_(std::move(afterEdit)),
      strip_(new WeekStrip(this)),
      list_(new QTreeWidget(this)),
      title_(new QLabel(this)),
      date_(new QDateEdit(this)),
      weekTotal_(new QLabel(this)) {
  setWindowTitle(tr("Sessions"));
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* weeks = new QHBoxLayout;
  auto* previous = new QPushButton(tr("Pre&vious week"), this);
  auto* thisWeek = new QPushButton(tr("T&his week"), this);
  auto* next = new QPushButton(tr("&Next week"), this);
  // Half a day past the edge, not a whole one: the boundaries are local midnights, and twelve
  // hours before or after one falls inside the neighbouring day even when a clock change makes
  // that day 23 or 25 hours long.
  connect(previous, &QPushButton::clicked, this, [this] { ShowWeekOf(dayStarts_[0] - kDay / 2); });
  connect(next, &QPushButton::clicked, this, [this] { ShowWeekOf(dayStarts_[7] + kDay / 2); });
  connect(thisWeek, &QPushButton::clicked, this, [this] { ShowWeekOf(Now()); });
  weeks->addWidget(previous);
  weeks->addWidget(thisWeek);
  weeks->addWidget(next);
  // A date typed or picked shows its week.
  date_->setObjectName("date");
  date_->setCalendarPopup(true);
  date_->setDisplayFormat("yyyy-MM-dd");
  date_->setAccessibleName(tr("Week of"));
  connect(date_, &QDateEdit::dateChanged, this, [this](QDate d) {
    // ShowWeekOf sets this date itself; without the flag that change would call ShowWeekOf again
    // from inside its own run.
    if (updatingDate_) return;
    ShowWeekOf(static_cast<std::int32_t>(StartOfDay(LocalDate{d.year(), d.month(), d.day()})));
  });
  weeks->addWidget(date_);
  weeks->addStretch();
  weeks->addWidget(title_);

  list_->setHeaderLabels({tr("Project"), tr("Start"), tr("End"), tr("Duration"), tr("Comment")});
  list_->setRootIsDecorated(false);
  list_->setAccessibleName(tr("Sessions of the day"));
  list_->header()->setStretchLastSection(true);
  // The strip is told directly, not through ShowDay, which would clear the list while it is still
  // signalling.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const auto items = list_->selectedItems();
    if (items.isEmpty()) return;
    selected_ = items.front()->data(0, Qt::UserRole).toULongLong();
    emptyAt_.reset();
    strip_->Select(day_, selected_);
  });
  connect(list_, &QTreeWidget::itemActivated, this, [this] { ChangeSession(); });
  connect(strip_, &WeekStrip::Activated, this, [this] { ChangeSession(); });
  connect(strip_, &WeekStrip::Stepped, this, &SessionsWindow::Step);
  connect(strip_, &WeekStrip::Dragged, this, &SessionsWindow::DragSession);
  connect(strip_, &WeekStrip::EmptyClicked, this,
          [this](int, std::int32_t time) { emptyAt_ = time; });
  connect(strip_, &WeekStrip::EmptyActivated, this, [this](int, std::int32_t time) {
    emptyAt_ = time;
    FillGap();
  });
  // ShowDay alone serves a click beside the bars. With a session, SelectSession may then move to
  // an earlier day, the first of the week with a bar for it.
  connect(strip_, &WeekStrip::Clicked, this, [this](int day, std::optional<std::size_t> session) {
    emptyAt_.reset();
    ShowDay(day);
    if (session) SelectSession(*session);
  });

  auto* edits = new QHBoxLayout;
  Button(edits, tr("&Add..."), this, &SessionsWindow::AddSession, this);
  Button(edits, tr("&Change..."), this, &SessionsWindow::ChangeSession, this);
  Button(edits, tr("S&plit..."), this, &SessionsWindow::SplitSession, this);
  Button(edits, tr("&Join"), this, &SessionsWindow::JoinSession, this);
  Button(edits, tr("&Remove"), this, &SessionsWindow::RemoveSession, this);
  Button(edits, tr("Fill &gap..."), this, &SessionsWindow::FillGap, this);
  edits->addStretch();
  undo_ = Button(edits, tr("&Undo"), this, &SessionsWindow::Undo, this);
  redo_ = Button(edits, tr("R&edo"), this, &SessionsWindow::Redo, this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(weeks);
  layout->addWidget(strip_);
  layout->addWidget(weekTotal_);
  layout->addWidget(list_, 1);
  layout->addLayout(edits);
  resize(760, 460);
  // The open session grows to now between punches.
  auto* minute = new QTimer(this);
  connect(minute, &QTimer::timeout, this, [this] {
    if (isVisible()) Reload();
  });
  minute->start(60 * 1000);
  // Comes last because it runs Reload, which uses the strip, the list, the labels and the undo and
  // redo buttons.
  ShowWeekOf(Now());
}

void SessionsWindow::ShowWeekOf(std::int32_t time) {
  // Qt numbers Monday 1 to Sunday 7, and the remainder by 7 turns Sunday into 0. With a week start
  // of 1, a Sunday gives (0 - 1 + 7) % 7 = 6 days back, to Monday; the added 7 keeps the result
  // from going negative.
  const QDate date = QDateTime::fromSecsSinceEpoch(time).date();
  // The rows begin on the locale's first day of the week, as the
  // reports' weeks do: Sunday where it is, else Monday.
  const QDate first = date.addDays(-((date.dayOfWeek() % 7 - LocaleWeekStart() + 7) % 7));
  dayStarts_.clear();
  // Eight boundaries for seven days; the last is where the next week begins. Each comes from its
  // calendar date, not from adding 86400 seconds, so a clock change within the week does not shift
  // the later ones.
  for (int k = 0; k <= 7; ++k) {
    const QDate d = first.addDays(k);
    dayStarts_.push_back(
        static_cast<std::int32_t>(StartOfDay(LocalDate{d.year(), d.month(), d.day()})));
  }
  day_ = std::clamp(static_cast<int>(first.daysTo(date)), 0, 6);
  updatingDate_ = true;
  date_->setDate(date);
  updatingDate_ = false;
  // An index from the week left behind could name some other session here, and Reload drops only
  // an index it no longer finds.
  selected_.reset();
  emptyAt_.reset();
  Reload();
}

void SessionsWindow::Reload() {
  week_.clear();
  const std::int32_t now = Now();
  // Only the part of the file that holds the week is read: a long
  // history draws as fast as a short one.
  std::vector<Session> sessions;
  std::string error;
  if (ReadSessionsOver(file_, dayStarts_[0], dayStarts_[7], now, sessions, error)) {
    // The index is the position within this week, not within the whole file. A failed read leaves
    // the week empty.
    for (Session& s : sessions) week_.push_back({week_.size(), std::move(s)});
  }
  strip_->SetWeek(dayStarts_, week_, now);
  std::int32_t total = 0;
  for (int day = 0; day < 7; ++day) total += strip_->DayTotal(day);
  weekTotal_->setText(tr("Week total: %1").arg(DurationText(total)));
  const QDate first = QDateTime::fromSecsSinceEpoch(dayStarts_[0]).date();
  title_->setText(first.toString("d MMM yyyy") + " – " + first.addDays(6).toString("d MMM yyyy"));
  if (selected_ && !Chosen()) selected_.reset();
  ShowDay(day_);
  NameSteps();
}

void SessionsWindow::ShowDay(int day) {
  day_ = day;
  FillList();
  strip_->Select(day_, selected_);
}

void SessionsWindow::FillList() {
  // Reselecting a row would otherwise run the selection handler, which forgets the gap clicked for
  // FillGap, and the minute's reload comes through here too.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const WeekSession& w : week_) {
    if (strip_->BarRect(day_, w.index).isEmpty()) continue;
    const Session& s = w.session;
    // An open session is counted up to now, but never to before its start: with a start of 1000
    // and a clock at 940 the duration is 0, not -60.
    const std::int32_t end = s.end ? *s.end : std::max(Now(), s.start);
    auto* item = new QTreeWidgetItem(list_, {Text(s.project), Text(LocalText(s.start)),
                                             s.end ? Text(LocalText(*s.end)) : "(open)",
                                             DurationText(end - s.start), Text(s.comment)});
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(w.index));
    if (selected_ == w.index) item->setSelected(true);
  }
  for (int column = 0; column < 4; ++column) list_->resizeColumnToContents(column);
}

void SessionsWindow::Step(int days, int sessions) {
  if (days) {
    selected_.reset();
    ShowDay(std::clamp(day_ + days, 0, 6));
    return;
  }
  const int rows = list_->topLevelItemCount();
  if (rows == 0) return;
  // With no chosen row the count starts just outside the list: among three rows, a step right goes
  // from -1 to 0 and a step left from 3 to 2.
  int row = sessions > 0 ? -1 : rows;
  for (int k = 0; k < rows; ++k) {
    if (list_->topLevelItem(k)->data(0, Qt::UserRole).toULongLong() == selected_) row = k;
  }
  row = std::clamp(row + sessions, 0, rows - 1);
  SelectSession(list_->topLevelItem(row)->data(0, Qt::UserRole).toULongLong());
}

void SessionsWindow::SelectSession(std::size_t index) {
  for (const WeekSession& w : week_) {
    if (w.index != index) continue;
    for (int day = 0; day < 7; ++day) {
      if (!strip_->BarRect(day, index).isEmpty()) {
        selected_ = index;
        ShowDay(day);
        return;
      }
    }
  }
}

// The pointer is into week_, so it must not be kept across a Reload.
const WeekSession* SessionsWindow::Chosen() const {
  for (const WeekSession& w : week_) {
    if (w.index == selected_) return &w;
  }
  return nullptr;
}

std::vector<std::string> SessionsWindow::Projects() const {
  std::set<std::string> names;
  for (const WeekSession& w : week_) names.insert(w.session.project);
  return {names.begin(), names.end()};
}

void SessionsWindow::Undo() { TakeStep(/*undo=*/true); }
void SessionsWindow::Redo() { TakeStep(/*undo=*/false); }

void SessionsWindow::TakeStep(bool undo) {
  std::string error, sentence;
  bool taken = false;
  {
    // The block ends the editor before Reload reads the same file. The reload comes even after a
    // refusal, so the message appears over the file's present state.
    Editor editor(file_);
    taken = editor.Open(/*forWriting=*/true, error) &&
            (undo ? editor.Undo(sentence, error) : editor.Redo(sentence, error));
  }
  Reload();
  if (!taken) return Refuse(error);
  if (afterEdit_) afterEdit_();
}

// The buttons name the step they take, as `hrdb history` lists it.
void SessionsWindow::NameSteps() {
  const std::vector<StepLine> steps = Editor::StepsOf(file_);
  // The last done step is the one to undo and the first undone one the one to redo: with done,
  // done, undone, the buttons name the second and the third.
  const auto done =
      std::find_if(steps.rbegin(), steps.rend(), [](const auto& s) { return s.done; });
  const auto undone =
      std::find_if(steps.begin(), steps.end(), [](const auto& s) { return !s.done; });
  undo_->setEnabled(done != steps.rend());
  redo_->setEnabled(undone != steps.end());
  undo_->setText(done != steps.rend() ? tr("&Undo %1").arg(Text(done->sentence)) : tr("&Undo"));
  redo_->setText(undone != steps.end() ? tr("R&edo %1").arg(Text(undone->sentence)) : tr("R&edo"));
}

void SessionsWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Delete:
      RemoveSession();
      return;
    case Qt::Key_Insert:
      AddSession();
      return;
    default:
      break;
  }
  // The shortcuts reach TakeStep whether or not the buttons are enabled, so a refusal can be shown
  // from here.
  if (event->matches(QKeySequence::Undo)) return Undo();
  if (event->matches(QKeySequence::Redo)) return Redo();
  QWidget::keyPressEvent(event);
}

}  // namespace hr::editing
