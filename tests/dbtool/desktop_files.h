// The desktop trackers' files as their programs write them, for the
// tests of their readers and of hrdb's imports from them: Hamster's tables
// in an SQLite file, KTimeTracker's tasks and events in iCalendar.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "support/test_support.h"

namespace hr::dbtool {

// Hamster 3's tables, as its template database holds them.
constexpr const char* kHamsterSchema =
    "CREATE TABLE activities(id integer primary key, name varchar2(500), work integer, "
    "activity_order integer, deleted integer, category_id integer, search_name varchar2);"
    "CREATE TABLE categories(id integer primary key, name varchar2(500), color_code "
    "varchar2(50), category_order integer, search_name varchar2);"
    "CREATE TABLE tags(id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name TEXT NOT NULL, "
    "autocomplete BOOL DEFAULT true);"
    "CREATE TABLE fact_tags(fact_id integer, tag_id integer);"
    "CREATE TABLE facts(id integer primary key autoincrement, activity_id integer, "
    "start_time timestamp, end_time timestamp, description varchar2);"
    "INSERT INTO categories(id, name) VALUES (1, 'Work');"
    "INSERT INTO activities(id, name, category_id) VALUES (1, 'Design', 1), (2, 'Lunch', -1);";

inline void Sql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

inline std::string HamsterFile(const test::TempDir& dir, const std::string& sql) {
  const std::string path = dir.File("hamster.db");
  ::unlink(path.c_str());
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Sql(db, sql);
  sqlite3_close(db);
  return path;
}

inline std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}
inline std::string Todo(const std::string& uid, const std::string& name,
                        const std::string& parent = "") {
  return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:" + name + "\r\n" +
         (parent.empty() ? "" : "RELATED-TO:" + parent + "\r\n") + "END:VTODO\r\n";
}
inline std::string Event(const std::string& task, const std::string& start, const std::string& end,
                         const std::string& more = "") {
  return "BEGIN:VEVENT\r\nUID:e" + start + "\r\nDTSTART" + start + "\r\nDTEND" + end + "\r\n" +
         more + (task.empty() ? "" : "RELATED-TO:" + task + "\r\n") + "END:VEVENT\r\n";
}

// Local time with a spring gap and an autumn hour: Europe's rules at +1.
class DesktopSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { tzset(); }
  void TearDown() override { tzset(); }
  test::ScopedEnv zone_{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
  test::TempDir dir_;
};

}  // namespace hr::dbtool
