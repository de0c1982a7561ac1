// Random histories and random edits, each checked against a plain list of
// sessions: the file reads back as the list says, every record not named
// keeps its bytes and its place, and undo and redo give back the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <sstream>

#include "database/time_database.h"
#include "dbtool/check.h"
#include "dbtool/hrdb.h"
#include "editing/edit_time.h"
#include "edit_fixture.h"
#include "platform/stored_text.h"

namespace hr::test {
namespace {

using editing::Outcome;
using editing::Session;

// Plays random edits twice, once through the editor on a real file and once on Model, a plain list
// of sessions, and compares the two. RunOne builds a history near a clock change, then each round
// draws an operation, works out on a copy of the model what should come of it, and applies the
// outcome. An accepted edit makes the copy the new model; a refused one must leave the file as it
// was. At the end the listing of hrdb is compared with the model, and the applied steps are undone
// and redone.
constexpr std::int32_t kH = 3600;

// A unit of the file: a session, or a lone record (history).
struct Unit {
  Session session;
  bool lone = false;
  TimeDBObject record;  // the lone one
};

bool Same(const TimeDBObject& a, const TimeDBObject& b) {
  return a.project == b.project && a.time == b.time && a.kind == b.kind && a.comment == b.comment;
}
bool SameLone(const std::vector<TimeDBObject>& a, const std::vector<TimeDBObject>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), Same);
}

// An open session reaches past any 32-bit time, so it overlaps whatever ends after its start.
std::int64_t EndOf(const Session& s) { return s.end ? *s.end : INT64_MAX; }
// Ranges hold their start but not their end: 8:00–9:00 and 9:00–10:00 only touch and do not
// overlap.
bool Overlap(const Session& a, const Session& b) {
  return a.start < EndOf(b) && b.start < EndOf(a);
}

// `whole` less `cut`.
std::vector<Session> Less(const Session& whole, const Session& cut) {
  // 8:00–12:00 less 9:00–10:00 leaves 8:00–9:00 and 10:00–12:00. An open cut leaves nothing after
  // it, and an open whole keeps its right part open.
  if (!Overlap(whole, cut)) return {whole};
  std::vector<Session> parts;
  if (whole.start < cut.start) {
    parts.push_back(whole);
    parts.back().end = cut.start;
  }
  if (cut.end && EndOf(whole) > *cut.end) {
    parts.push_back(whole);
    parts.back().start = *cut.end;
  }
  return parts;
}

// Sessions are kept in no set order, so Sorted is used to compare. Lone records are held apart,
// since Replace never cuts or moves them.
class Model {
 public:
  std::vector<Session> sessions;
  std::vector<TimeDBObject> lone;

  // Replaces `named` with `added`; those in the way are refused or cut.
  bool Replace(std::vector<Session> named, std::vector<Session> added, bool adjust) {
    std::vector<Session> rest;
    for (const Session& s : sessions) {
      auto it = std::find(named.begin(), named.end(), s);
      if (it != named.end()) {
        // Each name is used up once, so of two equal sessions only one goes.
        named.erase(it);
        continue;
      }
      rest.push_back(s);
    }
    std::vector<Session> kept;
    for (const Session& s : rest) {
      std::vector<Session> parts{s};
      for (const Session& a : added) {
        std::vector<Session> next;
        for (const Session& p : parts) {
          const auto less = Less(p, a);
          next.insert(next.end(), less.begin(), less.end());
        }
        // Later additions cut what earlier ones left, so both halves of a split count.
        parts = next;
      }
      // A refusal returns before sessions is assigned, so the model stays whole.
      if (parts != std::vector<Session>{s} && !adjust) return false;
      kept.insert(kept.end(), parts.begin(), parts.end());
    }
    kept.insert(kept.end(), added.begin(), added.end());
    sessions = kept;
    return true;
  }
  std::vector<Session> Sorted() const {
    std::vector<Session> s = sessions;
    std::sort(s.begin(), s.end(), [](const Session& a, const Session& b) {
      return std::tie(a.start, a.project) < std::tie(b.start, b.project);
    });
    return s;
  }
};

// A random history around a clock change, in the file's own order.
std::string History(std::mt19937& rng, std::int32_t from, Model& model) {
  const char* names[] = {"Alpha", "Beta", "Ελληνικά", "日本語", "Caf\xe9"};
  std::vector<TimeDBObject> records;
  std::int32_t t = from;
  const int count = 8 + rng() % 20;
  for (int i = 0; i < count; ++i) {
    const std::string project = names[rng() % 5];
    const std::string comment = rng() % 3 == 0 ? "note " + std::to_string(i) : "";
    t += 600 + rng() % (5 * kH);
    const int kind = rng() % 12;
    // Every branch ends on a punch out, so a lone one drawn next finds no open punch in to pair
    // with.
    if (kind == 0) {  // a lone punch out
      records.push_back({project, t, kPunchOut, ""});
      model.lone.push_back(records.back());
    } else if (kind == 1) {  // a punch in that the next punch in ends
      records.push_back({project, t, kPunchIn, comment});
      model.lone.push_back(records.back());
      t += 60;
      const std::int32_t end = t + 600 + rng() % kH;
      records.push_back({project, t, kPunchIn, ""});
      records.push_back({project, end, kPunchOut, ""});
      model.sessions.push_back({t, end, project, ""});
      t = end;
    } else if (kind == 2) {  // a pair whose times go backwards
      records.push_back({project, t + 300, kPunchIn, ""});
      records.push_back({project, t, kPunchOut, ""});
      // A punch out earlier than its punch in makes no session, so both records count as lone.
      model.lone.push_back(records[records.size() - 2]);
      model.lone.push_back(records.back());
      t += 300;
    } else {
      const std::int32_t end = t + 60 + rng() % (3 * kH);
      records.push_back({project, t, kPunchIn, comment});
      records.push_back({project, end, kPunchOut, ""});
      model.sessions.push_back({t, end, project, comment});
      t = end;
    }
  }
  if (rng() % 2) {
    t += 600;
    records.push_back({"Alpha", t, kPunchIn, "open"});
    model.sessions.push_back({t, std::nullopt, "Alpha", "open"});
  }
  // Some records punched one batch each, the rest as a rewrite stores them.
  std::string bytes = DbHeader(records.back().IsPunchIn());
  // Anything from none to all of the records get a batch each, so edits meet both layouts and the
  // seam between them.
  const std::size_t punched = rng() % (records.size() + 1);
  for (std::size_t i = 0; i < punched; ++i) {
    bytes += Punch(records[i].project, records[i].time, records[i].kind, records[i].comment);
  }
  bytes += EncodeRecordBatches({records.begin() + punched, records.end()});
  return bytes;
}

std::vector<Session> SessionsOf(const editing::History& h) {
  std::vector<Session> s;
  for (std::size_t k = 0; k < h.Sessions().size(); ++k) s.push_back(h.SessionAt(k));
  std::sort(s.begin(), s.end(), [](const Session& a, const Session& b) {
    return std::tie(a.start, a.project) < std::tie(b.start, b.project);
  });
  return s;
}

// The records of the file not in `sessions`, in file order, as bytes
// without their tags: lone records and the sessions left alone.
std::vector<std::string> Untouched(const editing::History& h, const std::vector<Session>& touched) {
  std::vector<bool> skip(h.Records().size(), false);
  std::vector<Session> left = touched;
  for (std::size_t k = 0; k < h.Sessions().size(); ++k) {
    const auto& s = h.Sessions()[k];
    auto it = std::find(left.begin(), left.end(), h.SessionAt(k));
    if (it == left.end()) continue;
    left.erase(it);
    for (std::size_t r = 0; r < s.Records(); ++r) skip[s.in + r] = true;
  }
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < h.Records().size(); ++i) {
    if (skip[i]) continue;
    const auto& r = h.Records()[i];
    const std::size_t tag = r.batchStart ? 18 : 2;
    bodies.emplace_back(h.Bytes().substr(r.start + tag, r.length - tag));
  }
  return bodies;
}

void RunOne(const char* zone, std::int32_t around, unsigned seed) {
  ScopedEnv tz("TZ", zone);
  tzset();
  std::mt19937 rng(seed);
  EditFixture f;
  Model model;
  const std::string original = History(rng, around - 36 * kH, model);
  f.Write(original);
  // The history starts 36 hours before the change and has at most 27 steps of under nine hours, so
  // it ends long before now.
  const std::int32_t now = around + 40 * 24 * kH;
  std::size_t steps = 0;
  const char* names[] = {"Alpha", "Beta", "Gamma", "Ελληνικά"};
  for (int round = 0; round < 14; ++round) {
    editing::Editor& editor = f.Open();
    const editing::History& h = editor.Read();
    ASSERT_EQ(SessionsOf(h), model.Sorted()) << zone << " seed " << seed << " round " << round;
    if (h.Sessions().empty()) break;
    const std::size_t k = rng() % h.Sessions().size();
    const Session s = h.SessionAt(k);
    const std::int64_t end = s.end ? *s.end : now;
    // Falls from start + 1 to end - 1. A session of one second has no such place and gets its end
    // instead, which the split and remove cases check for.
    const std::int32_t inside = static_cast<std::int32_t>(s.start + 1 + rng() % std::max<std::int64_t>(1, end - s.start - 1));
    editing::Rules rules{now, rng() % 3 == 0};
    // The model itself changes only if the editor accepts the edit.
    Model next = model;
    Outcome o;
    bool valid = true;  // what the model expects
    std::vector<Session> named;
    std::vector<Session> added;
    switch (rng() % 7) {
      case 0: {  // add
        Session a{s.start + static_cast<std::int32_t>(rng() % (6 * kH)) - 3 * kH, std::nullopt,
                  names[rng() % 4], "added"};
        a.end = a.start + 60 + static_cast<std::int32_t>(rng() % (2 * kH));
        std::string name, error;
        ASSERT_TRUE(editing::CleanName(h, a.project, name, error));
        a.project = name;
        o = AddSession(h, a, rules);
        added = {a};
        break;
      }
      case 1: {  // change the end or the start
        editing::SessionChange c;
        Session now2 = s;
        if (s.end && rng() % 2) {
          c.end = *s.end + static_cast<std::int32_t>(rng() % (2 * kH)) - kH;
          now2.end = c.end;
        } else {
          c.start = s.start + static_cast<std::int32_t>(rng() % (2 * kH)) - kH;
          now2.start = *c.start;
        }
        // An end moved to or before the start leaves no session; a start moved to or past the end
        // is the same case.
        valid = !now2.end || *now2.end > now2.start;
        o = ChangeSession(h, k, c, rules);
        named = {s};
        added = {now2};
        break;
      }
      case 2: {  // split
        if (inside <= s.start || inside >= end) continue;
        o = SplitSession(h, k, {inside}, std::string("Beta"), {}, rules);
        Session a = s, b = s;
        a.end = inside;
        b.start = inside;
        b.project = "Beta";
        named = {s};
        added = {a, b};
        break;
      }
      case 3: {  // join with the next of its project
        o = JoinSession(h, k, rules);
        std::optional<Session> second;
        // The partner is the earliest session of the same project starting at or after this one's
        // end; projects are compared as text, not as stored bytes.
        for (const Session& t : model.sessions) {
          if (s.end && !(t == s) && t.start >= *s.end && TextAsUtf8(t.project) == TextAsUtf8(s.project) &&
              (!second || t.start < second->start)) {
            second = t;
          }
        }
        valid = second.has_value();
        if (valid) {
          Session j = s;
          j.end = second->end;
          if (j.comment.empty()) j.comment = second->comment;
          named = {s, *second};
          added = {j};
          // The outcome is already made, so this binds only the model: a join may not cut sessions
          // lying between the two, whatever rules were drawn.
          rules.adjust = false;
        }
        break;
      }
      case 4: {  // move
        const std::int32_t to = s.start + static_cast<std::int32_t>(rng() % (4 * kH)) - 2 * kH;
        o = MoveSession(h, k, to, rules);
        // An open session cannot be moved, nor can one be moved to where it already is.
        valid = !s.Open() && to != s.start;
        if (valid) {
          Session m = s;
          m.start = to;
          m.end = to + (*s.end - s.start);
          named = {s};
          added = {m};
        }
        break;
      }
      case 5: {  // remove, whole or a part
        if (rng() % 2 || inside + 1 >= end) {
          o = RemoveSession(h, k, {}, rules);
          named = {s};
        } else {
          // The value lies between inside + 1 and end - 1, so something is left on both sides. For
          // a session from 0 to 100 with inside = 40 it is 41 to 99.
          const std::int32_t to = inside + 1 + static_cast<std::int32_t>(rng() % (end - inside - 1));
          o = RemoveSession(h, k, std::pair{inside, to}, rules);
          named = {s};
          Session a = s, b = s;
          a.end = inside;
          b.start = to;
          added = {a};
          if (to < end || s.Open()) added.push_back(b);
        }
        break;
      }
      default: {  // rename
        const std::string to = names[rng() % 4];
        std::string name, error;
        ASSERT_TRUE(editing::CleanName(h, to, name, error));
        o = RenameProject(h, s.project, name);
        valid = TextAsUtf8(name) != TextAsUtf8(s.project);
        if (valid) {
          // Every spelling of the same text is renamed, in the lone records too.
          for (Session& m : next.sessions) {
            if (TextAsUtf8(m.project) == TextAsUtf8(s.project)) m.project = name;
          }
          for (TimeDBObject& m : next.lone) {
            if (TextAsUtf8(m.project) == TextAsUtf8(s.project)) m.project = name;
          }
        }
        break;
      }
    }
    // A rename leaves both lists empty, having changed next itself already.
    if (valid && (!named.empty() || !added.empty())) {
      valid = next.Replace(named, added, rules.adjust);
    }
    const std::string before = f.Bytes();
    std::string error;
    const bool applied = o.ok && editor.Apply(o.edit, error);
    if (!applied) {
      // Refused: the model's own refusals must be among them.
      EXPECT_EQ(f.Bytes(), before);
      continue;
    }
    // The check runs one way: the editor may refuse an edit the model allows, but may not accept
    // one it refuses.
    ASSERT_TRUE(valid) << "accepted what the model refuses: " << o.edit.sentence;
    // The records it did not name, in their order, byte for byte.
    std::vector<Session> gone, come;
    // Taken by difference rather than from named and added, so that sessions cut along the way
    // count as changed too.
    for (const Session& m : model.sessions) {
      if (std::find(next.sessions.begin(), next.sessions.end(), m) == next.sessions.end()) gone.push_back(m);
    }
    for (const Session& m : next.sessions) {
      if (std::find(model.sessions.begin(), model.sessions.end(), m) == model.sessions.end()) come.push_back(m);
    }
    editing::Editor& check = f.Open();
    // A rename that reaches lone records changes their bytes, which Untouched would report, so it
    // is left out here.
    if (SameLone(next.lone, model.lone)) {
      // The old bytes need a file and a state folder of their own, for f now holds the edited one.
      EditFixture snapshot;
      snapshot.Write(before);
      editing::Editor& was = snapshot.Open();
      EXPECT_EQ(Untouched(was.Read(), gone), Untouched(check.Read(), come)) << o.edit.sentence;
    }
    model = next;
    ++steps;
    f.Close();
    const dbtool::CheckResult r = dbtool::CheckDatabase(f.Db(), now);
    for (const auto& p : r.problems) {
      using K = dbtool::Problem::Kind;
      // These three kinds come from the lone records History writes; any other would be the edit's
      // doing.
      EXPECT_TRUE(p.kind == K::kBackwards || p.kind == K::kInWithoutOut || p.kind == K::kOutWithoutIn)
          << o.edit.sentence << ": " << p.text;
    }
  }
  // The loop compares at the start of a round, so the last round's edit is compared here.
  ASSERT_EQ(SessionsOf(f.Open().Read()), model.Sorted());
  f.Close();
  // hrdb sessions lists what the editing core reads: all of them, and
  // those of the day of the clock change.
  const auto listed = [&](std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), {"hrdb", "sessions"});
    args.push_back(f.Db());
    EXPECT_EQ(dbtool::RunHrdb(args, out, err), 0) << err.str();
    const std::string text = out.str();
    // One session to a line, so line ends are counted.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  EXPECT_EQ(listed({}), model.sessions.size());
  const std::string day = editing::LocalText(around).substr(0, 10);
  editing::LocalDate date, next;
  std::string error;
  ASSERT_TRUE(editing::ReadDate(day, now, date, error));
  // Thirty hours on falls on the next date even when the day lasts 25 hours: London's autumn
  // starting point is 01:00 on 25 October, and this gives 06:00 on the 26th.
  ASSERT_TRUE(editing::ReadDate(editing::LocalText(around + 30 * kH).substr(0, 10), now, next, error));
  const std::int64_t from = editing::StartOfDay(date), to = editing::StartOfDay(next);
  const auto within = std::count_if(model.sessions.begin(), model.sessions.end(),
                                    [&](const Session& m) { return m.start >= from && m.start < to; });
  // The --to date includes its own day, so one date in both places lists that day, by the start of
  // each session.
  EXPECT_EQ(listed({"--from=" + day, "--to=" + day}), static_cast<std::size_t>(within)) << zone << " " << day;
  // Every step undone gives back the first bytes; redone, the last.
  const std::string edited = f.Bytes();
  // There are at most 14 steps, one for each round, so the journal still holds all of them.
  for (std::size_t i = 0; i < steps; ++i) {
    std::string sentence, error;
    ASSERT_TRUE(f.Open().Undo(sentence, error)) << error;
  }
  EXPECT_EQ(f.Bytes(), original) << zone << " seed " << seed;
  for (std::size_t i = 0; i < steps; ++i) {
    std::string sentence, error;
    ASSERT_TRUE(f.Open().Redo(sentence, error)) << error;
  }
  EXPECT_EQ(f.Bytes(), edited) << zone << " seed " << seed;
}

TEST(EditPropertyTest, RandomEditsAgreeWithAListOfSessionsAndUndoGivesBackTheBytes) {
  // Around the autumn and spring changes of both zones.
  const struct {
    const char* zone;
    std::int32_t around;
  } days[] = {{"Europe/London", 1792886400}, {"Europe/London", 1774749600},
              {"America/New_York", 1793512800}, {"America/New_York", 1772953200}};
  // A generator seeded with the same number draws the same sequence, so the zone and seed in a
  // failure's message are enough to repeat it.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    for (const auto& d : days) RunOne(d.zone, d.around, seed);
  }
  tzset();
}

}  // namespace
}  // namespace hr::test
