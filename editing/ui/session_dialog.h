// The small dialog of Add, Change and Split: a session's project, times
// and comment as text, read as hrdb reads them (edit_time.h). OK is taken
// only when the times read; the edit itself is the window's to compute.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace hr::editing {

class SessionDialog : public QDialog {
  Q_OBJECT

 public:
  // Fill is Add with a gap's times proposed.
  enum class Kind { kAdd, kFill, kChange, kSplit };

  // `day`: the local midnight a time typed alone falls on.
  SessionDialog(QWidget* owner, Kind kind, const std::vector<std::string>& projects,
                std::int32_t day);

  // What the fields start with; times as LocalText writes them.
  void Propose(const std::string& project, std::int32_t start, std::optional<std::int32_t> end,
               const std::string& comment);

  // Read by OK.
  std::string Project() const;
  std::string Comment() const;
  std::int32_t Start() const { return start_; }
  std::optional<std::int32_t> End() const { return end_; }
  std::int32_t At() const { return at_; }

  void accept() override;

 private:
  Kind kind_;
  std::int32_t day_;
  QComboBox* project_;
  QLineEdit* start_field_ = nullptr;
  QLineEdit* end_field_ = nullptr;
  QLineEdit* at_field_ = nullptr;
  QLineEdit* comment_ = nullptr;
  std::int32_t start_ = 0, at_ = 0;
  std::optional<std::int32_t> end_;
};

}  // namespace hr::editing
