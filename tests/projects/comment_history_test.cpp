/*
 * Checks the list of recent comments in memory and across a save and a load through a settings
 * file in a temporary folder. The tests either feed comments in and compare the order, or write
 * the file by hand and load it. Where persistence matters, a second history on the same settings
 * loads what the first one saved, so it can show nothing that did not reach the settings.
 */
#include "projects/comment_history.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace hr {
namespace {

using Texts = std::vector<std::string>;

class CommentHistoryTest : public ::testing::Test {
 protected:
  // Adds the starting list from its oldest entry to its newest, because each remembered comment
  // goes to the front, then checks that list before applying `confirmed`.
  Texts Remembered(const Texts& newestFirst, const Texts& confirmed) {
    CommentHistory history(settings_);
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
      history.RememberComment(*it);
    }
    EXPECT_EQ(history.Comments(), newestFirst);
    for (const std::string& text : confirmed) history.RememberComment(text);
    return history.Comments();
  }

  // Must stay declared before settings_, whose initializer asks it for the path.
  test::TempDir dir_;
  SettingsFile settings_{dir_.File("HRLOG.INI")};
};

// Ten entries are kept: "new" pushes out c10, while remembering c10 itself only moves it and loses
// nothing. Empty text changes nothing, and a different letter case makes a separate entry.
TEST_F(CommentHistoryTest, RememberPutsTheTextFirst) {
  const Texts rgb{"Red", "Green", "Blue"};
  const Texts ten{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"};
  EXPECT_EQ(Remembered(rgb, {"Green"}), (Texts{"Green", "Red", "Blue"}));
  EXPECT_EQ(Remembered(rgb, {"Grey"}), (Texts{"Grey", "Red", "Green", "Blue"}));
  EXPECT_EQ(Remembered(rgb, {""}), rgb);
  EXPECT_EQ(Remembered({"Meeting"}, {"meeting"}), (Texts{"meeting", "Meeting"}));
  EXPECT_EQ(Remembered(ten, {"new"}),
            (Texts{"new", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}));
  EXPECT_EQ(Remembered(ten, {"c10"}),
            (Texts{"c10", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}));
}

TEST_F(CommentHistoryTest, LoadClosesGapsAndSaveWritesAllTenKeys) {
  test::WriteFile(settings_.Path(),
                  "[Comment List]\nComment1=Red\nComment2=\nComment3=Blue\nComment11=Eleven\n");
  CommentHistory history(settings_);
  history.LoadCommentHistory();
  EXPECT_EQ(history.Comments(), (Texts{"Red", "Blue"}));
  history.SaveCommentHistory();
  EXPECT_EQ(settings_.ReadText(kCommentListSection, "Comment1", "?"), "Red");
  EXPECT_EQ(settings_.ReadText(kCommentListSection, "Comment2", "?"), "Blue");
  // The default "missing" tells a key written empty from one not written at all.
  for (int i = 3; i <= 10; ++i) {
    const std::string key = "Comment" + std::to_string(i);
    EXPECT_EQ(settings_.ReadText(kCommentListSection, key, "missing"), "") << key;
  }
}

TEST_F(CommentHistoryTest, CommentsEndAtANul) {
  // The length is given because a plain C string would end at the first NUL; 49 counts the text
  // with both NULs. Comment2 starts with one, so it loads as empty and is dropped.
  test::WriteFile(settings_.Path(),
                  std::string("[Comment List]\nComment1=Red\0Green\nComment2=\0Blue\n", 49));
  CommentHistory history(settings_);
  history.LoadCommentHistory();
  EXPECT_EQ(history.Comments(), (Texts{"Red"}));
}

TEST_F(CommentHistoryTest, LongCommentIsOfferedCutAfterARestart) {
  const std::string longText(300, 'x');
  CommentHistory history(settings_);
  history.RememberComment(longText);
  EXPECT_EQ(history.Comments().front(), longText);
  history.SaveCommentHistory();
  // The file holds all 300 characters, so the cut to 259 happens on reading.
  EXPECT_NE(test::ReadFile(settings_.Path()).find(longText), std::string::npos);

  CommentHistory restarted(settings_);
  restarted.LoadCommentHistory();
  EXPECT_EQ(restarted.Comments(), (Texts{longText.substr(0, 259)}));
}

TEST_F(CommentHistoryTest, LineBreaksCannotAddLinesToTheSettings) {
  CommentHistory history(settings_);
  history.RememberComment("one\n[Database]\r\nFilename=elsewhere");
  history.SaveCommentHistory();
  EXPECT_EQ(settings_.ReadText("Database", "Filename", "none"), "none");
  CommentHistory restarted(settings_);
  restarted.LoadCommentHistory();
  // CR and LF each turn into one space, hence two before "Filename".
  EXPECT_EQ(restarted.Comments(), (Texts{"one [Database]  Filename=elsewhere"}));
}

}  // namespace
}  // namespace hr
