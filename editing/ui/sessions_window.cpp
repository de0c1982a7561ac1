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
#include "editing/operations.h"
#include "editing/ui/session_dialog.h"
#include "platform/qt/message_box.h"

namespace hr::editing {

namespace {

constexpr const char* kCaption = "Sessions";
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
  setWindowTitle("Sessions");
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* weeks = new QHBoxLayout;
  auto* previous = new QPushButton("Pre&vious week", this);
  auto* thisWeek = new QPushButton("T&his week", this);
  auto* next = new QPushButton("&Next week", this);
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
  date_->setAccessibleName("Week of");
  connect(date_, &QDateEdit::dateChanged, this, [this](QDate d) {
    if (updatingDate_) return;
    ShowWeekOf(static_cast<std::int32_t>(StartOfDay(LocalDate{d.year(), d.month(), d.day()})));
  });
  weeks->addWidget(date_);
  weeks->addStretch();
  weeks->addWidget(title_);

  list_->setHeaderLabels({"Project", "Start", "End", "Duration", "Comment"});
  list_->setRootIsDecorated(false);
  list_->setAccessibleName("Sessions of the day");
  list_->header()->setStretchLastSection(true);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const auto items = list_->selectedItems();
    if (items.isEmpty()) return;
    selected_ = items.front()->data(0, Qt::UserRole).toULongLong();
    strip_->Select(day_, selected_);
  });
  connect(list_, &QTreeWidget::itemActivated, this, [this] { ChangeSession(); });
  connect(strip_, &WeekStrip::Activated, this, [this] { ChangeSession(); });
  connect(strip_, &WeekStrip::Stepped, this, &SessionsWindow::Step);
  connect(strip_, &WeekStrip::Dragged, this, &SessionsWindow::DragSession);
  connect(strip_, &WeekStrip::Clicked, this, [this](int day, std::optional<std::size_t> session) {
    ShowDay(day);
    if (session) SelectSession(*session);
  });

  auto* edits = new QHBoxLayout;
  Button(edits, "&Add...", this, &SessionsWindow::AddSession, this);
  Button(edits, "&Change...", this, &SessionsWindow::ChangeSession, this);
  Button(edits, "S&plit...", this, &SessionsWindow::SplitSession, this);
  Button(edits, "&Join", this, &SessionsWindow::JoinSession, this);
  Button(edits, "&Remove", this, &SessionsWindow::RemoveSession, this);
  edits->addStretch();
  undo_ = Button(edits, "&Undo", this, &SessionsWindow::Undo, this);
  redo_ = Button(edits, "R&edo", this, &SessionsWindow::Redo, this);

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
  ShowWeekOf(Now());
}

void SessionsWindow::ShowWeekOf(std::int32_t time) {
  const QDate date = QDateTime::fromSecsSinceEpoch(time).date();
  const QDate monday = date.addDays(1 - date.dayOfWeek());
  dayStarts_.clear();
  for (int k = 0; k <= 7; ++k) {
    const QDate d = monday.addDays(k);
    dayStarts_.push_back(
        static_cast<std::int32_t>(StartOfDay(LocalDate{d.year(), d.month(), d.day()})));
  }
  day_ = std::clamp(static_cast<int>(monday.daysTo(date)), 0, 6);
  updatingDate_ = true;
  date_->setDate(date);
  updatingDate_ = false;
  selected_.reset();
  Reload();
}

void SessionsWindow::Reload() {
  week_.clear();
  const std::int32_t now = Now();
  Editor reader(file_);
  std::string error;
  if (reader.Open(/*forWriting=*/false, error)) {
    const History& history = reader.Read();
    // Sessions that began before Monday and run into it are drawn too.
    for (std::size_t k : history.StartingWithin(dayStarts_[0] - 2 * kDay, dayStarts_[7])) {
      Session s = history.SessionAt(k);
      const std::int32_t end = s.end ? *s.end : std::max(now, s.start);
      if (end <= dayStarts_[0] && s.start < dayStarts_[0]) continue;
      week_.push_back({k, std::move(s)});
    }
  }
  strip_->SetWeek(dayStarts_, week_, now);
  std::int32_t total = 0;
  for (int day = 0; day < 7; ++day) total += strip_->DayTotal(day);
  weekTotal_->setText("Week total: " + DurationText(total));
  const QDate monday = QDateTime::fromSecsSinceEpoch(dayStarts_[0]).date();
  title_->setText(monday.toString("d MMM yyyy") + " – " + monday.addDays(6).toString("d MMM yyyy"));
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
  const QSignalBlocker block(list_);
  list_->clear();
  for (const WeekSession& w : week_) {
    if (strip_->BarRect(day_, w.index).isEmpty()) continue;
    const Session& s = w.session;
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

void SessionsWindow::Refuse(const std::string& text) {
  platform::ShowMessageBox(this, kCaption, Text(text), platform::MessageIcon::kExclamation);
}

bool SessionsWindow::Carry(const Operation& operation) {
  Rules rules;
  rules.now = Now();
  std::string error;
  Outcome preview;
  {
    // The file as it is now, not as the window last drew it.
    Editor reader(file_);
    if (!reader.Open(/*forWriting=*/false, error)) {
      Refuse(error);
      return false;
    }
    preview = operation(reader.Read(), rules);
  }
  if (!preview.ok) {
    std::string text = preview.refusal;
    for (const Session& s : preview.listed) text += "\n  " + SessionText(s);
    Refuse(text);
    return false;
  }
  QString text = Text(preview.edit.sentence) + "\n";
  for (const std::string& line : PreviewLines(preview.edit)) text += "\n" + Text(line);
  std::vector<Session> before, after;
  for (const Change& change : preview.edit.changes) {
    if (change.before) before.push_back(*change.before);
    if (change.after) after.push_back(*change.after);
  }
  strip_->SetPreview(std::move(before), std::move(after));
  const platform::MessageAnswer answer = platform::ShowMessageBox(
      this, kCaption, text, platform::MessageIcon::kQuestion, platform::MessageButtons::kOkCancel);
  strip_->SetPreview({}, {});
  if (answer != platform::MessageAnswer::kOk) return false;
  // The lock is not held while the question is open, so that punches go
  // on; the edit is computed again under it and must read as shown. Nor
  // is it held for what follows: the window reads the file again, and a
  // message box waits on the user.
  bool written = false;
  {
    Editor editor(file_);
    if (editor.Open(/*forWriting=*/true, error)) {
      const Outcome now = operation(editor.Read(), rules);
      if (now.ok && PreviewLines(now.edit) == PreviewLines(preview.edit)) {
        written = editor.Apply(now.edit, error);
      } else {
        error =
            "The database changed while the change was shown; nothing was written. Look at the "
            "sessions again.";
      }
    }
  }
  Reload();
  if (!written) {
    Refuse(error);
    return false;
  }
  if (afterEdit_) afterEdit_();
  return true;
}

void SessionsWindow::AddSession() {
  // A new session starts after the chosen one, or at nine on the chosen day.
  const WeekSession* chosen = Chosen();
  std::int32_t start = dayStarts_[day_] + 9 * 3600;
  if (chosen && chosen->session.end) start = *chosen->session.end;
  SessionDialog dialog(this, SessionDialog::Kind::kAdd, Projects(), dayStarts_[day_]);
  dialog.Propose(chosen ? chosen->session.project : std::string(), start, start + 3600, "");
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string typed = dialog.Project(), comment = dialog.Comment();
  const std::int32_t from = dialog.Start();
  const std::optional<std::int32_t> to = dialog.End();
  Carry([=](const History& history, const Rules& rules) {
    Outcome refused;
    Session s;
    if (!CleanName(history, typed, s.project, refused.refusal)) return refused;
    s.start = from;
    s.end = to;
    s.comment = CleanComment(comment);
    return editing::AddSession(history, s, rules);
  });
}

void SessionsWindow::ChangeSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const Session before = chosen->session;
  const std::size_t index = chosen->index;
  SessionDialog dialog(this, SessionDialog::Kind::kChange, Projects(), dayStarts_[day_]);
  dialog.Propose(before.project, before.start, before.end, before.comment);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string typed = dialog.Project(), comment = dialog.Comment();
  const std::int32_t start = dialog.Start();
  const std::optional<std::int32_t> end = dialog.End();
  Carry([=](const History& history, const Rules& rules) {
    Outcome refused;
    editing::SessionChange change;
    std::string name;
    if (!CleanName(history, typed, name, refused.refusal)) return refused;
    // Only what was changed in the fields is handed on.
    if (name != before.project) change.project = name;
    if (start != before.start) change.start = start;
    if (end != before.end && end) change.end = end;
    const std::string cleaned = CleanComment(comment);
    if (cleaned != before.comment) change.comment = cleaned;
    return editing::ChangeSession(history, index, change, rules);
  });
}

void SessionsWindow::SplitSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const std::size_t index = chosen->index;
  SessionDialog dialog(this, SessionDialog::Kind::kSplit, Projects(), dayStarts_[day_]);
  dialog.Propose(chosen->session.project, chosen->session.start, chosen->session.end, "");
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string typed = dialog.Project();
  const std::int32_t at = dialog.At();
  Carry([=](const History& history, const Rules& rules) {
    std::optional<std::string> project;
    if (!typed.empty()) {
      Outcome refused;
      std::string name;
      if (!CleanName(history, typed, name, refused.refusal)) return refused;
      project = name;
    }
    return editing::SplitSession(history, index, {at}, project, std::nullopt, rules);
  });
}

void SessionsWindow::JoinSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const std::size_t index = chosen->index;
  Carry([=](const History& history, const Rules& rules) {
    return editing::JoinSession(history, index, rules);
  });
}

void SessionsWindow::RemoveSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const std::size_t index = chosen->index;
  Carry([=](const History& history, const Rules& rules) {
    return editing::RemoveSession(history, index, std::nullopt, rules);
  });
}

void SessionsWindow::DragSession(std::size_t index, WeekStrip::Grip grip, std::int32_t to) {
  Carry([=](const History& history, const Rules& rules) {
    if (grip == WeekStrip::Grip::kWhole) return editing::MoveSession(history, index, to, rules);
    editing::SessionChange change;
    (grip == WeekStrip::Grip::kStart ? change.start : change.end) = to;
    return editing::ChangeSession(history, index, change, rules);
  });
}

void SessionsWindow::Undo() { TakeStep(/*undo=*/true); }
void SessionsWindow::Redo() { TakeStep(/*undo=*/false); }

void SessionsWindow::TakeStep(bool undo) {
  std::string error, sentence;
  bool taken = false;
  {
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
  Editor editor(file_);
  std::string error;
  std::vector<StepLine> steps;
  if (editor.Open(/*forWriting=*/false, error)) steps = editor.Steps();
  const auto done =
      std::find_if(steps.rbegin(), steps.rend(), [](const auto& s) { return s.done; });
  const auto undone =
      std::find_if(steps.begin(), steps.end(), [](const auto& s) { return !s.done; });
  undo_->setEnabled(done != steps.rend());
  redo_->setEnabled(undone != steps.end());
  undo_->setText(done != steps.rend() ? "&Undo " + Text(done->sentence) : QString("&Undo"));
  redo_->setText(undone != steps.end() ? "R&edo " + Text(undone->sentence) : QString("R&edo"));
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
  if (event->matches(QKeySequence::Undo)) return Undo();
  if (event->matches(QKeySequence::Redo)) return Redo();
  QWidget::keyPressEvent(event);
}

}  // namespace hr::editing
