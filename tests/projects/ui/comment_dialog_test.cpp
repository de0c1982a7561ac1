/*
 * Drives the comment dialog as a user would, with key and mouse events, and checks the text it
 * hands back and the history it leaves. Most cases pass through Run, which opens the dialog
 * modally, lets a callback work it from inside its event loop and returns the result once it has
 * closed. The history stands on a settings file in a temporary directory and starts with three
 * known comments. Expected lists are written newest first.
 */
#include "projects/ui/comment_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings_file.h"
#include "qt_test_support.h"
#include "resources/resource.h"
#include "support/test_support.h"

namespace hr {
namespace {

using Texts = std::vector<std::string>;

class CommentDialogTest : public ::testing::Test {
 protected:
  CommentDialogTest() { Fill(history_); }

  // Newest first: the box must keep this order, not sort it.
  static void Fill(CommentHistory& history) {
    // Remembered in this order the list reads Apple, Zebra, Mango, which is neither the order of
    // entry nor alphabetical, so a box that sorted or reversed it would show.
    for (const char* comment : {"Mango", "Zebra", "Apple"}) history.RememberComment(comment);
  }

  struct Outcome {
    bool ok;
    std::string comment;
  };
  // Runs the dialog modally; `act` works it from inside its event loop.
  Outcome Run(const std::function<void(CommentDialog&)>& act) { return Run(history_, act); }
  // The watch has to be set before dialog.Run(), which blocks until the dialog closes; `act` is
  // called from within that wait.
  static Outcome Run(CommentHistory& history, const std::function<void(CommentDialog&)>& act) {
    CommentDialog dialog(nullptr, history);
    auto watch = test::WhenModalOpens<CommentDialog>([&](CommentDialog* open) {
      act(*open);
      // An action that leaves the dialog open would keep the modal loop running and hang the test,
      // so it is recorded as a failure and the dialog is rejected by force.
      if (open->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        open->done(QDialog::Rejected);
      }
    });
    const bool ok = dialog.Run();
    return {ok, dialog.Comment()};
  }
  static QComboBox* Box(CommentDialog& d) {
    return qobject_cast<QComboBox*>(d.Control(res::kCommentBox));
  }
  static void Type(CommentDialog& d, const QString& text) {
    QTest::keyClicks(Box(d)->lineEdit(), text);
  }
  static void Click(CommentDialog& d, int id) {
    QTest::mouseClick(qobject_cast<QPushButton*>(d.Control(id)), Qt::LeftButton);
  }

  // Declaration order matters: the settings need the directory's path and the history needs the
  // settings. Members are built in this order, before the constructor body fills the history, and
  // destroyed in reverse.
  test::TempDir dir_;
  SettingsFile settings_{dir_.File("HRLOG.INI")};
  CommentHistory history_{settings_};
};

TEST_F(CommentDialogTest, OffersTheHistoryNewestFirstWithAnEmptyField) {
  CommentDialog dialog(nullptr, history_);
  EXPECT_EQ(dialog.windowTitle(), "Comment");
  QComboBox* box = Box(dialog);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEditable());
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "Apple");
  EXPECT_EQ(box->itemText(1), "Zebra");
  EXPECT_EQ(box->itemText(2), "Mango");
  EXPECT_EQ(box->currentText(), "");
  // A combo box selects its first item when items are added to an empty one, so index -1 and the
  // empty text show that the dialog cleared that selection.
  EXPECT_EQ(box->currentIndex(), -1);
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "Enter comment for this session:");
  auto* ok = qobject_cast<QPushButton*>(dialog.Control(res::kIdOk));
  auto* cancel = qobject_cast<QPushButton*>(dialog.Control(res::kIdCancel));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(cancel->text(), "Cancel");
}

TEST_F(CommentDialogTest, OkTakesTheTextAsTypedAndRemembersIt) {
  const struct {
    const char* name;
    std::function<void(CommentDialog&)> act;
    std::string comment;
    Texts history;
  } cases[] = {
      {"typed, blanks kept",
       [](CommentDialog& d) {
         Type(d, "  Design review ");
         Click(d, res::kIdOk);
       },
       "  Design review ", Texts{"  Design review ", "Apple", "Zebra", "Mango"}},
      {"Enter in the field",
       [](CommentDialog& d) {
         Type(d, "Call");
         QTest::keyClick(Box(d)->lineEdit(), Qt::Key_Return);
       },
       "Call", Texts{"Call", "Apple", "Zebra", "Mango"}},
      {"letter case counts, nothing completed",
       [](CommentDialog& d) {
         // Qt's default completer for an editable box ignores case and completes inline, which
         // would turn "zeb" into "Zebra". The result must stay the three letters typed.
         Type(d, "zeb");
         QTest::keyClick(Box(d)->lineEdit(), Qt::Key_Return);
       },
       "zeb", Texts{"zeb", "Apple", "Zebra", "Mango"}},
      {"picked from the list",
       [](CommentDialog& d) {
         // Index 2 is Mango, the oldest entry. Taking it again moves it to the front, leaving
         // three entries, not four.
         Box(d)->setCurrentIndex(2);
         Click(d, res::kIdOk);
       },
       "Mango", Texts{"Mango", "Apple", "Zebra"}},
      {"empty: punches, remembers nothing", [](CommentDialog& d) { Click(d, res::kIdOk); }, "",
       Texts{"Apple", "Zebra", "Mango"}},
  };
  for (const auto& c : cases) {
    // A new history for each case over the same settings. The expected lists hold the three filled
    // comments and the case's own, so "Call" from one case must not turn up in the next.
    CommentHistory history(settings_);
    Fill(history);
    const Outcome outcome = Run(history, c.act);
    EXPECT_TRUE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.comment, c.comment) << c.name;
    EXPECT_EQ(history.Comments(), c.history) << c.name;
  }
}

TEST_F(CommentDialogTest, CancelEscapeAndClosingChangeNothing) {
  const std::vector<std::function<void(CommentDialog&)>> ways = {
      [](CommentDialog& d) { Click(d, res::kIdCancel); },
      [](CommentDialog& d) { QTest::keyClick(Box(d)->lineEdit(), Qt::Key_Escape); },
      [](CommentDialog& d) { d.close(); },
  };
  for (std::size_t i = 0; i < ways.size(); ++i) {
    // The passes share the fixture's history, so a comment wrongly remembered by one way of
    // leaving would also upset the checks after it.
    const Outcome outcome = Run([&](CommentDialog& d) {
      Type(d, "Not this");
      ways[i](d);
    });
    EXPECT_FALSE(outcome.ok) << i;
    // Text was typed before leaving, so the empty comment shows that the field is not taken over
    // without OK.
    EXPECT_EQ(outcome.comment, "") << i;
    EXPECT_EQ(history_.Comments(), (Texts{"Apple", "Zebra", "Mango"})) << i;
  }
}

TEST_F(CommentDialogTest, CommentIsKeptWithinWhatARecordStores) {
  const QString e = QString::fromUtf8("\xC3\xA9");  // two bytes in UTF-8
  // The limit is 65535 bytes of UTF-8, not characters. Forty thousand two-byte letters make 80000
  // bytes; 32767 of them fit, giving 65534, as half a letter may not fill the last byte. With a
  // one-byte "a" in front the same 32767 letters end exactly at 65535.
  const struct {
    QString text;
    std::size_t bytes;
  } cases[] = {
      {QString(40000, 'x'), 40000},  // more than a line edit takes by default
      {QString(70000, 'x'), 65535},
      {QString(40000, e[0]), 65534},  // whole characters only
      {"a" + QString(40000, e[0]), 65535},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run([&](CommentDialog& d) {
      Box(d)->lineEdit()->setText(c.text);  // as a paste does
      Click(d, res::kIdOk);
    });
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.comment.size(), c.bytes);
    // The start of the text, in whole characters.
    EXPECT_TRUE(c.text.toUtf8().toStdString().starts_with(outcome.comment));
    // A letter cut in half would come back from QString as a replacement character, so an
    // unchanged round trip shows the cut fell between characters.
    EXPECT_EQ(QString::fromStdString(outcome.comment).toUtf8().toStdString(), outcome.comment);
  }
}

}  // namespace
}  // namespace hr
