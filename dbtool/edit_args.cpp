/*
 * Turns the typed operands and options of one editing verb into times, names and a session, and
 * hands them to the matching operation of the editing core. ComputeEdit returns false once Reader
 * has written a message about an argument; true leaves the answer in `o`, which may still be a
 * refusal. Apart from add and rename, the verbs first find their session through START, whose day
 * then serves times typed without a date. The operand count must be checked beforehand, since
 * operands are indexed directly.
 */
#include "dbtool/edit_args.h"

#include <algorithm>

#include "database/clock.h"
#include "database/stored_text.h"
#include "editing/edit_time.h"
#include "platform/stored_text.h"

namespace hr::dbtool {

namespace {

using editing::Outcome;
using editing::Session;

// Reads one argument; after a false the message names it.
class Reader {
 public:
  Reader(const std::string& verb, std::int32_t now, std::ostream& err)
      : verb_(verb), now_(now), err_(err) {}

  // The result is false in every case, so that callers can write the message and leave in one
  // return statement.
  bool Fail(const std::string& argument, const std::string& why) {
    err_ << "hrdb: " << verb_ << ": " << argument << ": " << why << '\n';
    return false;
  }

  // A time; without a date on `dayOf`'s day (today when none).
  bool Time(const std::string& argument, const std::string& text, std::int32_t& t,
            std::optional<std::int32_t> dayOf = std::nullopt) {
    std::string error;
    if (!editing::ReadTime(text, now_, dayOf, t, error)) return Fail(argument, error);
    // The present second itself passes; only a later time is refused.
    if (t > now_) return Fail(argument, "'" + text + "' lies in the future");
    return true;
  }

  // START[@PROJECT] into the session it names.
  bool Start(const editing::History& h, const std::string& text, std::size_t& k, Outcome& o,
             bool& found) {
    // A time holds no '@'; a project name may.
    const std::size_t at = text.find('@');
    // Splits at the first '@': "09:00@a@b" gives the time 09:00 and the project a@b. Without one,
    // substr takes the whole text.
    const std::string time = text.substr(0, at);
    std::optional<std::string> project;
    if (at != std::string::npos) project = StoredText(text.substr(at + 1));
    std::int32_t t;
    std::string error;
    if (!editing::ReadTime(time, now_, std::nullopt, t, error)) return Fail("START", error);
    // To the minute unless the seconds are typed.
    const std::size_t clock = time.find_last_of(" T");
    const std::string_view tail = std::string_view(time).substr(clock == std::string::npos ? 0 : clock + 1);
    // Counts the colons behind the last space or T: "yesterday 17:30" has one and is searched with
    // a width of 60 seconds, "09:00:15" has two and gets a width of 1.
    const bool seconds = std::count(tail.begin(), tail.end(), ':') >= 2;
    found = editing::FindSession(h, t, seconds ? 1 : 60, project, k, o);
    return true;
  }

  bool Name(const editing::History& h, const std::string& argument, const std::string& text,
            std::string& name) {
    std::string error;
    return editing::CleanName(h, text, name, error) || Fail(argument, error);
  }

 private:
  std::string verb_;
  std::int32_t now_;
  std::ostream& err_;
};

}  // namespace

bool ComputeEdit(const editing::History& h, const EditArgs& a, const editing::Rules& rules,
                 Outcome& o, std::ostream& err) {
  Reader read(a.verb, rules.now, err);
  const auto& ops = a.operands;
  if (a.verb == "add") {
    Session s;
    std::int32_t end;
    // END gets no reference day either, so a bare 17:30 means today even when START names
    // yesterday.
    if (!read.Name(h, "PROJECT", ops[0], s.project) || !read.Time("START", ops[1], s.start) ||
        !read.Time("END", ops[2], end)) {
      return false;
    }
    if (end <= s.start) return read.Fail("END", "'" + ops[2] + "' does not lie after START");
    s.end = end;
    if (a.comment) s.comment = editing::CleanComment(*a.comment);
    o = editing::AddSession(h, s, rules);
    return true;
  }
  if (a.verb == "rename") {
    std::string to;
    if (!read.Name(h, "NEW", ops[1], to)) return false;
    o = editing::RenameProject(h, StoredText(ops[0]), to);
    return true;
  }
  std::size_t k = 0;
  bool found = false;
  if (!read.Start(h, ops[0], k, o, found)) return false;
  // `o` keeps what the search put there, and the caller handles it like the outcome of an
  // operation.
  if (!found) return true;
  const Session s = h.SessionAt(k);
  if (a.verb == "change") {
    editing::SessionChange c;
    std::int32_t t;
    if (a.start) {
      if (!read.Time("--start", *a.start, t, s.start)) return false;
      c.start = t;
    }
    if (a.end) {
      // The day still comes from the old start, even when --start moves the session to another
      // day.
      if (!read.Time("--end", *a.end, t, s.start)) return false;
      c.end = t;
    }
    if (a.project) {
      std::string name;
      if (!read.Name(h, "--project", *a.project, name)) return false;
      c.project = name;
    }
    if (a.comment) c.comment = editing::CleanComment(*a.comment);
    // Presence counts, not content: an empty --comment= is a change too.
    if (!a.start && !a.end && !a.project && !a.comment) {
      return read.Fail("change", "nothing to change: give --start, --end, --project or --comment");
    }
    o = editing::ChangeSession(h, k, c, rules);
  } else if (a.verb == "split") {
    std::vector<std::int32_t> at;
    for (std::size_t i = 1; i < ops.size(); ++i) {
      const std::string& text = ops[i];
      std::int32_t t, length;
      std::string error;
      // Units or a leading '+' make a duration; a bare number is one
      // without its unit, refused as such.
      const bool duration = text[0] == '+' || text.find_first_of("hms") != std::string::npos ||
                            text.find_first_not_of("0123456789") == std::string::npos;
      if (duration) {
        if (!editing::ReadDuration(text[0] == '+' ? text.substr(1) : text, length, error)) {
          return read.Fail("AT", error);
        }
        // The offset counts from the session's start, not from the cut before: 45m and 1h30m on a
        // session begun at 09:00 cut at 09:45 and 10:30.
        t = s.start + length;
      } else if (!read.Time("AT", text, t, s.start)) {
        return false;
      }
      at.push_back(t);
    }
    std::optional<std::string> project;
    if (a.project) {
      std::string name;
      if (!read.Name(h, "--project", *a.project, name)) return false;
      project = name;
    }
    std::optional<std::string> comment;
    if (a.comment) comment = editing::CleanComment(*a.comment);
    o = editing::SplitSession(h, k, at, project, comment, rules);
  } else if (a.verb == "join") {
    o = editing::JoinSession(h, k, rules);
  } else if (a.verb == "move") {
    std::int32_t to;
    if (!read.Time("TO", ops[1], to, s.start)) return false;
    o = editing::MoveSession(h, k, to, rules);
  } else {
    // Reached by remove and by whatever verb is not tested above, so a new verb needs its branch
    // before this one. The message names the option that is absent.
    if (a.from.has_value() != a.to.has_value()) {
      return read.Fail(a.from ? "--to" : "--from", "--from and --to go together");
    }
    std::optional<std::pair<std::int32_t, std::int32_t>> part;
    if (a.from) {
      std::int32_t from, to;
      if (!read.Time("--from", *a.from, from, s.start) || !read.Time("--to", *a.to, to, s.start)) {
        return false;
      }
      part = {from, to};
    }
    o = editing::RemoveSession(h, k, part, rules);
  }
  return true;
}

}  // namespace hr::dbtool
