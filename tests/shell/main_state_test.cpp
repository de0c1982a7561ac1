/*
 * Drives MainState with a settings file in a temporary directory, a silent list view and an
 * in-memory project box. The tests read switches back from that file, combine the two reasons for
 * staying on top, and follow the ready flag through nested scopes and the program's end. States
 * share nothing but the file, so what one stores the next one reads.
 */
#include "shell/main_state.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace hr {
namespace {

class QuietList : public ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string&, const std::string&, platform::MessageIcon) override {}
};

class MainStateTest : public ::testing::Test {
 protected:
  std::string Ini() const { return dir_.File("HRLOG.INI"); }
  SettingsFile Settings() const { return SettingsFile(Ini()); }

  // The directory comes first because data_ takes a path inside it; members are destroyed in
  // reverse, so it also outlives data_.
  test::TempDir dir_;
  test::ScopedEnv data_{"XDG_DATA_HOME", dir_.File("data").c_str()};
  QuietList list_;
  MemoryProjectBox box_;
};

TEST_F(MainStateTest, SwitchesReadTheirKeysAndWriteThemWhenFlipped) {
  {
    MainState state(Settings());
    state.Create(list_, box_);
    EXPECT_TRUE(state.PunchOutOnExit());
    EXPECT_TRUE(state.WarnIfActive());
    EXPECT_FALSE(state.EnableAppPunch());
    EXPECT_FALSE(state.AlwaysOnTop());
    EXPECT_FALSE(state.Toggle(Switch::kPunchOutOnExit));
    EXPECT_TRUE(state.Toggle(Switch::kAlwaysOnTop));
  }
  // Only the two flipped switches appear under [Options]: reading the other two at their defaults
  // stores nothing.
  EXPECT_EQ(test::ReadFile(Ini()), "[Project List]\nFilename=" + dir_.File("data") +
                                       "/chronotallyware/DEFAULT.HRP\n\n[Options]\n"
                                       "PunchOutOnExit=NO\nAlwaysOnTop=YES\n");

  // With these two writes all four stored values are the opposite of the defaults, so the second
  // state can only have them from the file.
  ASSERT_TRUE(Settings().WriteText(kOptionsSection, kWarnIfActiveKey, "NO"));
  ASSERT_TRUE(Settings().WriteText(kOptionsSection, kEnableAppPunchKey, "YES"));
  MainState state(Settings());
  state.Create(list_, box_);
  EXPECT_FALSE(state.PunchOutOnExit());
  EXPECT_FALSE(state.WarnIfActive());
  EXPECT_TRUE(state.EnableAppPunch());
  EXPECT_TRUE(state.AlwaysOnTop());
}

TEST_F(MainStateTest, TopmostByRuleOrByTheSwitchWhileMinimized) {
  struct Case {
    bool byRule, alwaysOnTop, minimized, topmost;
  } cases[] = {
      {false, false, false, false}, {false, false, true, false}, {false, true, false, false},
      {false, true, true, true},    {true, false, false, true},  {true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.byRule << c.alwaysOnTop << c.minimized);
    MainState state(Settings());
    state.Create(list_, box_);
    // The stored switch survives from round to round, so it is flipped only on a difference: the
    // third case turns it on, the fourth finds it on.
    if (c.alwaysOnTop != state.AlwaysOnTop()) state.Toggle(Switch::kAlwaysOnTop);
    state.SetTopmostByRule(c.byRule);
    EXPECT_EQ(state.WantsTopmost(c.minimized), c.topmost);
  }
}

TEST_F(MainStateTest, ReadyOffComesBackUnlessTheProgramEnded) {
  MainState state(Settings());
  state.SetReady(true);
  {
    MainState::ReadyOff off(state);
    EXPECT_FALSE(state.Ready());
    {
      // The inner guard finds the flag already off and must leave it off, or the outer scope would
      // turn ready too early.
      MainState::ReadyOff nested(state);
      EXPECT_FALSE(state.Ready());
    }
    EXPECT_FALSE(state.Ready());
  }
  EXPECT_TRUE(state.Ready());
  {
    MainState::ReadyOff off(state);
    state.End();
  }
  EXPECT_FALSE(state.Ready());
  state.SetReady(true);
  EXPECT_FALSE(state.Ready());
}

}  // namespace
}  // namespace hr
