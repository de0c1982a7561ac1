/*
 * Checks how the arguments of hrdos become a database name and a command, and how the command text
 * is then sorted into status, punch out or punch in. The tests call the parsing functions
 * directly, without starting the program or touching a database. Text that matches neither option
 * is taken as a project name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dostool/hrdos.h"

namespace hr::dostool {
namespace {

struct ArgumentCase {
  std::vector<std::string> arguments;  // after the program name
  bool accepted;
  // No value means that no -db was given, which differs from an empty name given with it.
  std::optional<std::string> database;
  std::string command;
};

// Two shapes pass: one argument, or exactly three that start with "-db" in lower case. The command
// must not be empty, and "-db" alone is an ordinary command.
TEST(HrdosCommandLineTest, ArgumentRules) {
  const ArgumentCase cases[] = {
      {{"Alpha"}, true, std::nullopt, "Alpha"},
      {{"Project X"}, true, std::nullopt, "Project X"},
      {{"-db"}, true, std::nullopt, "-db"},
      {{"-db", "x.hrd", "-status"}, true, "x.hrd", "-status"},
      {{"-db", "", "Alpha"}, true, "", "Alpha"},
      {{"-db", "-db", "-db"}, true, "-db", "-db"},
      {{}, false, std::nullopt, ""},
      {{"Alpha", "Beta"}, false, std::nullopt, ""},
      {{"-db", "x.hrd"}, false, std::nullopt, ""},
      {{"-DB", "x.hrd", "-status"}, false, std::nullopt, ""},
      {{"Alpha", "-db", "x.hrd"}, false, std::nullopt, ""},
      {{"-db", "x.hrd", "-status", "Alpha"}, false, std::nullopt, ""},
      {{""}, false, std::nullopt, ""},
      {{"-db", "x.hrd", ""}, false, std::nullopt, ""},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    CommandLine line;
    ASSERT_EQ(ParseCommandLine(c.arguments, line), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(line.database, c.database);
    EXPECT_EQ(line.command, c.command);
  }
}

// Only the beginning counts, in any letter case: "-outlook" starts with "-out" and punches out,
// while "-statu" is one letter short and becomes a project name.
TEST(HrdosCommandLineTest, CommandRecognisedByItsStart) {
  const std::pair<const char*, Command> cases[] = {
      {"-status", Command::kStatus},    {"-Status", Command::kStatus},
      {"-STATUS", Command::kStatus},    {"-statusx", Command::kStatus},
      {"-stat", Command::kPunchIn},     {"-statu", Command::kPunchIn},
      {"-out", Command::kPunchOut},     {"-OUT", Command::kPunchOut},
      {"-Out", Command::kPunchOut},     {"-outlook", Command::kPunchOut},
      {"-outside", Command::kPunchOut}, {"-ou", Command::kPunchIn},
      {"out", Command::kPunchIn},       {"--out", Command::kPunchIn},
      {"-in", Command::kPunchIn},       {"Alpha", Command::kPunchIn},
      {"-", Command::kPunchIn},         {" -out", Command::kPunchIn},
  };
  for (const auto& [argument, command] : cases) {
    EXPECT_EQ(RecogniseCommand(argument), command) << argument;
  }
}

TEST(HrdosCommandLineTest, UsageNamesTheProgramAsCalled) {
  EXPECT_EQ(UsageText("./bin/hrdos"),
            "Usage: ./bin/hrdos [-db database] projectname\n"
            "       ./bin/hrdos [-db database] \"project name\"\n"
            "       ./bin/hrdos [-db database] -out\n"
            "       ./bin/hrdos [-db database] -status\n");
}

}  // namespace
}  // namespace hr::dostool
