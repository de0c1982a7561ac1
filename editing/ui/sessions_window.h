// The Sessions window: a week of the database drawn as strips, the chosen
// day's sessions listed, and corrections made through the editing core.
//
// The window is not modal: the main program keeps punching while it is
// open and calls Reload after each punch. Each correction reads the file
// afresh, shows the core's preview and, on OK, computes it again under the
// file's lock and applies it only if it still reads the same, so a punch
// that came meanwhile is never overwritten from a stale view.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/edit.h"
#include "editing/ui/week_strip.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace hr::editing {

class SessionDialog;

class SessionsWindow : public QWidget {
  Q_OBJECT

 public:
  // `afterEdit` runs after every change of the file the window made, so
  // that the main window follows an edit of the open session.
  SessionsWindow(std::string databaseFile, std::function<void()> afterEdit,
                 QWidget* owner = nullptr);

  // Reads the file again and draws the week shown.
  void Reload();
  void ShowWeekOf(std::int32_t time);
  // The session at `index` of the week's sessions (in file order), on its
  // first day.
  void SelectSession(std::size_t index);
  std::optional<std::size_t> Selected() const { return selected_; }

  // The corrections, as the buttons run them.
  void AddSession();
  void ChangeSession();
  void SplitSession();
  void JoinSession();
  void RemoveSession();
  // A session over the gap last clicked on the strip (or double-clicked),
  // else over the one after the chosen session: the gap's times and the
  // project of the session before it proposed in the Add dialog.
  void FillGap();
  // A bar dragged on the strip: the start or end of the week's session
  // `index` to `to`, or the whole session moved to start there.
  void DragSession(std::size_t index, WeekStrip::Grip grip, std::int32_t to);
  void Undo();
  void Redo();

  // The week's sessions as drawn, in file order.
  const std::vector<WeekSession>& Week() const { return week_; }
  WeekStrip* Strip() const { return strip_; }
  QTreeWidget* List() const { return list_; }
  QPushButton* UndoButton() const { return undo_; }
  QPushButton* RedoButton() const { return redo_; }
  QLabel* WeekTotal() const { return weekTotal_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  using Operation = std::function<Outcome(const History&, const Rules&)>;
  // Preview, confirmation and apply; true when the file was changed.
  bool Carry(const Operation& operation);
  // An operation on the session the window shows as `shown`, found again
  // by its contents in the file as read afresh.
  using SessionOperation =
      std::function<Outcome(const History&, std::size_t index, const Rules&)>;
  bool CarryOn(const Session& shown, const SessionOperation& operation);
  void TakeStep(bool undo);
  // The strip's arrows: a day up or down, or a session left or right.
  void Step(int days, int sessions);
  void ShowDay(int day);
  void FillList();
  void NameSteps();
  const WeekSession* Chosen() const;
  std::vector<std::string> Projects() const;
  void Refuse(const std::string& text);
  // Add and Fill gap: the session the dialog was given.
  void AddFrom(const SessionDialog& dialog);

  std::string file_;
  std::function<void()> afterEdit_;
  std::vector<std::int32_t> dayStarts_;  // the week's first day to the next week's
  std::vector<WeekSession> week_;
  int day_ = 0;
  std::optional<std::size_t> selected_;
  std::optional<std::int32_t> emptyAt_;  // an empty stretch clicked, for Fill gap
  WeekStrip* strip_;
  QTreeWidget* list_;
  QLabel* title_;
  QDateEdit* date_;
  bool updatingDate_ = false;
  QLabel* weekTotal_;
  QPushButton* undo_;
  QPushButton* redo_;
};

}  // namespace hr::editing
