// hrmain in German, French and Spanish: the menus, a dialog and a message
// box in the user's language, and the choice of it from the environment.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <ctime>

#include "apppunch/ui/app_setup_dialog.h"
#include "away/away_tracker.h"
#include "away/ui/away_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "editing/ui/sessions_window.h"
#include "platform/qt/help_window.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/translation.h"
#include "reports/ui/time_format_dialog.h"
#include "resources/resource.h"
#include "shell/ui/window_watch.h"
#include "shell_fixture.h"
#include "statebus/punch_state.h"

namespace hr::test {
namespace {

// Runs the real main window, its dialogs and its help under an installed translation and compares
// what they show with a table of expected strings per language; a second parameterized suite
// measures whether texts fit their controls, English included, and plain tests cover how the
// language is chosen. The translation sits on the one application object that the tests share, so
// the fixtures install it in their constructors and take it off in their destructors, and a plain
// test that installs German has to end by installing an empty name. Modal dialogs are handled in a
// callback: the watch has to exist before the command is triggered, and the callback has to close
// the dialog so that the test can go on.
struct Language {
  // Handed to InstallTranslations as a locale name; its first two letters also form the test's
  // suffix and the name of the help picture.
  const char* name;
  // Menu and button texts keep their "&" here, because text() returns the mnemonic mark along with
  // the words.
  const char* fileMenu;
  const char* exitItem;
  const char* inButton;
  const char* timeFormatCaption;
  const char* decimal;
  // The message alone; the test puts the "Chronotallyware: " caption in front of it.
  const char* refusedPunch;
  const char* noProject;
  const char* alphaActive;
  const char* helpTitle;
  const char* punchingTopic;
  // Only the start of the line, up to and including the space after the colon, since what follows
  // depends on the desktop.
  const char* windowsSeen;
  const char* currentProject;  // "Current Project: Alpha"
  const char* overOneHour;     // "Over 1 hour on Alpha"
  const char* overTwoHours;
  const char* sessions;      // the Sessions window's title
  const char* previousWeek;  // its first button
  const char* projectColumn;
  const char* closeLine;  // Application Setup's line of "Close Notepad : Punch Out"
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Language. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

// The translations stay installed for one test only: the rest of the suite
// sees English.
class LanguageTest : public ShellTest, public ::testing::WithParamInterface<Language> {
 protected:
  // Runs before the test body creates any window, so texts set during construction are already
  // translated. The result is kept in a member because ASSERT macros can't be used in a
  // constructor; each test asserts it first.
  LanguageTest() {
    installed_ = platform::InstallTranslations(*qApp, GetParam().name);
  }
  ~LanguageTest() override { platform::InstallTranslations(*qApp, QString()); }

  bool installed_ = false;
};

// The texts of `dialog` wider or taller than the control that shows them.
QStringList CutTexts(QWidget& dialog) {
  // One entry for each offending text, with the window title before it, so an empty list means
  // that all fits and a failure names the text at fault.
  QStringList cut;
  const auto note = [&](QWidget* w, const QString& text) {
    cut << dialog.windowTitle() + ": " + text;
    (void)w;
  };
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the control would show along with the dialog, so controls hidden on
    // purpose are not measured.
    if (!w->isVisibleTo(&dialog)) continue;
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      // A wrapping label runs out of height, not width, so it is judged by the height it needs at
      // its present width; a label that doesn't wrap is judged by width alone.
      const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                          : label->sizeHint().width() <= label->width();
      if (!fits) note(w, label->text());
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      // The size hint counts the check mark and its gap as well as the text, which the bare text
      // width would miss.
      if (box->sizeHint().width() > box->width()) note(w, box->text());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      if (radio->sizeHint().width() > radio->width()) note(w, radio->text());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QString plain = button->text();
      // The mnemonic mark isn't drawn and must not count: "Be&enden" is measured as "Beenden". The
      // text width is used here instead of the size hint, which adds the style's padding and
      // minimum size.
      plain.remove('&');
      if (metrics.horizontalAdvance(plain) > button->width()) note(w, button->text());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      if (metrics.horizontalAdvance(group->title()) > group->width()) note(w, group->title());
    }
  }
  return cut;
}

// Controls of `dialog` lying over one another (a text grown over the
// field beside it), group boxes aside, which hold others by design.
QStringList CoveredControls(QWidget& dialog) {
  QStringList covered;
  const auto name = [](QWidget* w) {
    // A property the widget doesn't have reads as an empty string, so the loop moves on to the
    // next one; a control with none of them filled, such as an empty line edit, goes by its class
    // name.
    for (const char* property : {"text", "title", "windowTitle"}) {
      const QString text = w->property(property).toString();
      if (!text.isEmpty()) return text;
    }
    return QString(w->metaObject()->className());
  };
  QList<QWidget*> shown;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    // Keeps only grandchildren of the dialog, that is, controls inside a container placed directly
    // in it. findChildren goes down the whole tree, and without this limit the inner parts of a
    // control, such as the line edit of an editable combo box, would be taken as controls of their
    // own.
    if (w->isVisibleTo(&dialog) && !qobject_cast<QGroupBox*>(w) && w->parentWidget() &&
        !qobject_cast<QDialog*>(w->parentWidget()) && w->parentWidget()->parentWidget() == &dialog) {
      shown << w;
    }
  }
  for (int i = 0; i < shown.size(); ++i) {
    // Starting after i compares each pair once and no control with itself.
    for (int j = i + 1; j < shown.size(); ++j) {
      // Geometry is relative to the parent, so two rectangles can be compared only when the parent
      // is the same. Controls that merely touch share no pixel and don't count as intersecting.
      if (shown[i]->parentWidget() == shown[j]->parentWidget() &&
          shown[i]->geometry().intersects(shown[j]->geometry())) {
        covered << dialog.windowTitle() + ": " + name(shown[i]) + " / " + name(shown[j]);
      }
    }
  }
  return covered;
}

// value() gives a null pointer for an index out of range, where operator[] would be undefined;
// callers assert on the result before using it.
QAction* TopMenu(MainWindow& w, int index) { return w.menuBar()->actions().value(index); }

TEST_P(LanguageTest, MenusAndButtonsAreInTheLanguage) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  QAction* file = TopMenu(*w, 0);
  ASSERT_TRUE(file && file->menu());
  EXPECT_EQ(file->text(), QString::fromUtf8(GetParam().fileMenu));
  // Exit is taken by its position as the last item, so an item added below it in the File menu
  // would break this check.
  EXPECT_EQ(file->menu()->actions().last()->text(), QString::fromUtf8(GetParam().exitItem));
  EXPECT_EQ(Button(*w, res::kButtonIn)->text(), QString::fromUtf8(GetParam().inButton));
  // The commands stay bound to the translated items.
  EXPECT_TRUE(file->menu()->actions().last()->isEnabled());
}

TEST_P(LanguageTest, DialogShowsItsTemplateInTheLanguage) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  QString caption, decimal;
  // The texts are copied out while the dialog is open and compared after it has closed. If it
  // never opens, both strings stay empty and the comparisons fail.
  auto watch = WhenModalOpens<TimeFormatDialog>([&](TimeFormatDialog* dialog) {
    caption = dialog->windowTitle();
    decimal = qobject_cast<QRadioButton*>(dialog->Control(res::kTimeFormatDecimal))->text();
    dialog->reject();
  });
  Trigger(*w, res::kCmdTimeFormat);
  EXPECT_EQ(caption, QString::fromUtf8(GetParam().timeFormatCaption));
  EXPECT_EQ(decimal, QString::fromUtf8(GetParam().decimal));
}

TEST_P(LanguageTest, MessageBoxIsInTheLanguage) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  // Nothing has been punched yet, so there is no previous project to punch into. The command
  // itself still counts as delivered; the refusal shows only in the message box.
  ASSERT_TRUE(SendCommand("-in"));
  EXPECT_EQ(boxes_.Lines(),
            (std::vector<QString>{"Chronotallyware: " +
                                  QString::fromUtf8(GetParam().refusedPunch)}));
}

TEST_P(LanguageTest, StatusLineIsInTheLanguageAndKeepsTheProjectName) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  EXPECT_EQ(Status(*w), QString::fromUtf8(GetParam().noProject));
  TypeProject(*w, "Alpha");
  Click(*w, res::kButtonIn);
  EXPECT_EQ(Status(*w), QString::fromUtf8(GetParam().alphaActive));
  // The stored record keeps its English "In" whatever the language: translation touches what is
  // shown, not the database.
  EXPECT_EQ(Records(DefaultDatabase()), (std::vector<std::string>{"In Alpha"}));
}

TEST_P(LanguageTest, HelpOpensInTheLanguageOnEveryPage) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  Trigger(*w, res::kCmdHelpContents);
  platform::HelpWindow* help = w->Help();
  ASSERT_TRUE(help && help->BookFound());
  EXPECT_EQ(help->windowTitle(), QString::fromUtf8(GetParam().helpTitle));
  EXPECT_TRUE(help->Browser()->toPlainText().startsWith(QString::fromUtf8(GetParam().helpTitle)));
  const QStringList titles = help->ListedTitles();
  // Stops the test before titles[1] is read from a list that is too short.
  ASSERT_GE(titles.size(), 14);
  EXPECT_EQ(titles[1], QString::fromUtf8(GetParam().punchingTopic));
  const QListWidget* contents = help->Contents();
  for (int row = 0; row < contents->count(); ++row) {
    // The room for a title is the viewport, which leaves out the frame and any scroll bar, less
    // the item spacing on both sides.
    EXPECT_LE(contents->fontMetrics().horizontalAdvance(contents->item(row)->text()),
              contents->viewport()->width() - 2 * contents->spacing())
        << contents->item(row)->text().toStdString();
  }
  // Each topic opens its page of the language's book, headed as listed: a
  // page missing there would show the English one.
  for (int row = 1; row < contents->count(); ++row) {
    // Changing the row is enough to load the page, and the browser's text is read straight
    // afterwards. The list is fetched again because `contents` points to const.
    help->Contents()->setCurrentRow(row);
    EXPECT_TRUE(help->Browser()->toPlainText().startsWith(contents->item(row)->text()))
        << contents->item(row)->text().toStdString();
  }
}

// The Sessions window's texts are its class's: the context names it.
TEST_P(LanguageTest, SessionsWindowIsInTheLanguage) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  Trigger(*w, res::kCmdEditSessions);
  // This window isn't modal, so Trigger returns while it is open and it can be examined here
  // without a watch.
  editing::SessionsWindow* sessions = w->Sessions();
  ASSERT_NE(sessions, nullptr);
  EXPECT_EQ(sessions->windowTitle(), QString::fromUtf8(GetParam().sessions));
  QStringList buttons;
  // All button texts are gathered first so that a failure can print the whole set.
  for (const QPushButton* button : sessions->findChildren<QPushButton*>()) {
    buttons << button->text();
  }
  EXPECT_TRUE(buttons.contains(QString::fromUtf8(GetParam().previousWeek)))
      << buttons.join('|').toStdString();
  EXPECT_EQ(sessions->List()->headerItem()->text(0), QString::fromUtf8(GetParam().projectColumn));
  sessions->close();
}

// Application Setup shows its lists' words in the language and stores the
// rule they mean.
TEST_P(LanguageTest, ApplicationSetupStoresTheRuleItsWordsMean) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  DialogContext context = w->Context();
  // Built directly on the window's context instead of through the menu, so no modal loop runs and
  // the controls can be worked one after another from here.
  AppSetupDialog setup(w.get(), context);
  auto* event = setup.ControlAs<platform::DropDownBox>(res::kSetupEvent);
  auto* action = setup.ControlAs<platform::DropDownBox>(res::kSetupAction);
  // The item is looked up by its data, which is the same English word in each language; the
  // visible text is translated and would not match.
  event->setCurrentIndex(event->findData("Close"));
  const int out = action->findData("Punch Out");
  ASSERT_GE(out, 0);
  action->setCurrentIndex(out);
  // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand to make the selection count as one.
  emit action->activated(out);
  setup.ControlAs<QLineEdit>(res::kSetupTitle)->setText("Notepad");
  setup.ControlAs<QPushButton>(res::kSetupAdd)->click();
  const auto* lines = setup.ControlAs<platform::ListBox>(res::kSetupRules);
  ASSERT_EQ(lines->count(), 1);
  EXPECT_EQ(lines->TextAt(0), QString::fromUtf8(GetParam().closeLine));
  // Read back through the context the dialog was given: the rule has to hold the event, the action
  // and the typed title, not the translated words shown in the list.
  const AppList& rules = context.projectList.Rules();
  ASSERT_EQ(rules.Count(), 1u);
  EXPECT_EQ(rules.At(0).event, RuleEvent::kClose);
  EXPECT_EQ(rules.At(0).action, RuleAction::kPunchOut);
  EXPECT_EQ(rules.At(0).appTitle, "Notepad");
  // The lists' longer words leave the fields beside them clear.
  EXPECT_LT(event->geometry().right(), setup.Control(res::kSetupTitle)->geometry().left());
  EXPECT_LT(action->geometry().right(), setup.Control(res::kSetupProject)->geometry().left());
}

// The contents page shows a dialog as the language has it, and the picture
// is in the book.
TEST_P(LanguageTest, ContentsPageShowsADialogInTheLanguage) {
  ASSERT_TRUE(installed_);
  auto w = Start();
  Trigger(*w, res::kCmdHelpContents);
  platform::HelpWindow* help = w->Help();
  ASSERT_TRUE(help && help->BookFound());
  // "de_DE.UTF-8" gives "create-report-de.png".
  const QString picture = "create-report-" + QString::fromUtf8(GetParam().name).left(2) + ".png";
  EXPECT_TRUE(help->Browser()->toHtml().contains(picture));
  // The HTML proves only that the page refers to the picture. Loading it through the document
  // shows that it can be found, as a missing one yields a null image.
  const QVariant image =
      help->Browser()->document()->resource(QTextDocument::ImageResource, QUrl(picture));
  EXPECT_FALSE(image.value<QImage>().isNull()) << picture.toStdString();
}

TEST_P(LanguageTest, WindowsSeenLineIsInTheLanguage) {
  ASSERT_TRUE(installed_);
  const QString seen = WindowWatch::Seen();
  EXPECT_TRUE(seen.startsWith(QString::fromUtf8(GetParam().windowsSeen))) << seen.toStdString();
  // Taking the translation off in mid-test shows that the line is translated anew at each call and
  // not kept from the first one. The fixture's destructor doing the same again does no harm.
  platform::InstallTranslations(*qApp, QString());
  EXPECT_TRUE(WindowWatch::Seen().startsWith("Windows seen: "));
}

TEST_P(LanguageTest, TextsPutTogetherAsItRunsKeepTheirDataAndCount) {
  ASSERT_TRUE(installed_);
  // Starts with Alpha punched in, because Punch Out Earlier opens its dialog only during a running
  // session.
  auto w = Start("+wv Alpha");
  QString current;
  auto watch = WhenModalOpens<PunchOutEarlierDialog>([&](PunchOutEarlierDialog* d) {
    current = d->ControlAs<QLabel>(res::kPunchOutProject)->text();
    d->reject();
  });
  Trigger(*w, res::kCmdPunchOutEarlier);
  EXPECT_EQ(current, QString::fromUtf8(GetParam().currentProject));
  // The plural form follows the count, and a name is never read as a
  // pattern, whatever it holds.
  EXPECT_EQ(platform::Translated(MakeReminder("Alpha", 1).statusLine),
            QString::fromUtf8(GetParam().overOneHour));
  EXPECT_EQ(platform::Translated(MakeReminder("Alpha", 2).statusLine),
            QString::fromUtf8(GetParam().overTwoHours));
  // The name itself holds placeholder marks. Were the text scanned again after the name is put in,
  // "%1" or "%n" would be replaced; the name has to come out unchanged at the end, where all three
  // languages place it.
  const QString odd = platform::Translated(MakeReminder("%1 %n", 2).statusLine);
  EXPECT_TRUE(odd.endsWith(" %1 %n")) << odd.toStdString();
  // Without a translation of its pattern a text stays English.
  EXPECT_EQ(platform::Translated(platform::Filled("Not a known %1", {"text"})), "Not a known text");
}

TEST(RuntimeTextTest, EnglishIsTheCoresOwnText) {
  platform::InstallTranslations(*qApp, QString());
  // One hour and two take the singular and the plural pattern. With no translation installed, the
  // text filled in from the pattern has to equal the English one the reminder carries.
  for (const int hours : {1, 2}) {
    const ReminderText text = MakeReminder("Alpha", hours);
    EXPECT_EQ(platform::Translated(text.statusLine),
              QString::fromStdString(text.statusLine.english));
    EXPECT_EQ(platform::Translated(text.message), QString::fromStdString(text.message.english));
  }
  // The tooltip's line on the day, the time worked a part of its own.
  PunchState state;
  // That is 18,779 seconds, or 5:12:59. The seconds are dropped, not rounded, so the text says
  // 5:12 and not 5:13.
  state.todaySeconds = 5 * 3600 + 12 * 60 + 59;
  EXPECT_EQ(platform::Translated(StateSummary(state, true)), "today 5:12");
  state.punchedIn = true;
  // The session starts at the present moment, so the clock time in the middle of the text varies
  // from run to run and only its two ends are compared.
  state.sessionStart = static_cast<std::int32_t>(std::time(nullptr));
  const QString since = platform::Translated(StateSummary(state, true));
  EXPECT_TRUE(since.startsWith("since ") && since.endsWith(" \u00b7 today 5:12"))
      << since.toStdString();
  // The same state is summed up again in German: the part about the day, nested in the longer
  // text, has to be translated as well.
  ASSERT_TRUE(platform::InstallTranslations(*qApp, "de"));
  EXPECT_TRUE(platform::Translated(StateSummary(state, true)).endsWith(" \u00b7 heute 5:12"));
  platform::InstallTranslations(*qApp, QString());
  // A name stored by an older program in Windows-1252 shows as it always did.
  EXPECT_EQ(platform::Translated(platform::Filled("%1 active", {"Caf\xE9"})), "Café active");
}

// The hook's lines: English as the library words them, German with the
// desktop's, the extension's and the version's names as they are.
TEST(RuntimeTextTest, WindowsSeenLinesKeepWhatTheyName) {
  const struct {
    const char* line;
    const char* german;
  } cases[] = {
      {"Windows seen: all applications (Sway)", "Gesehene Fenster: alle Anwendungen (Sway)"},
      {"Windows seen: none: application punching is off",
       "Gesehene Fenster: keine: Stempeln per Anwendung ist aus"},
      {"Windows seen: none: enable the Chronotallyware extension (gnome-extensions enable "
       "chronotallyware-module@chronotallyware.org)",
       "Gesehene Fenster: keine: schalten Sie die Chronotallyware-Erweiterung ein "
       "(gnome-extensions enable chronotallyware-module@chronotallyware.org)"},
      {"Windows seen: none: the installed Chronotallyware extension is not made for GNOME Shell "
       "47.1 (install a newer chronotallyware package)",
       "Gesehene Fenster: keine: die installierte Chronotallyware-Erweiterung ist nicht für "
       "GNOME Shell 47.1 gemacht (installieren Sie ein neueres Paket chronotallyware)"},
      // A reason the library builds of its own stays English.
      {"Windows seen: none: no toplevel list, and no X display answers",
       "Gesehene Fenster: none: no toplevel list, and no X display answers"},
  };
  for (const auto& c : cases) {
    // Adds the English line to any failure in this round, since all cases share the same two
    // checks.
    SCOPED_TRACE(c.line);
    // Takes off the German that the round before left installed.
    platform::InstallTranslations(*qApp, QString());
    EXPECT_EQ(platform::Translated(WindowWatch::SeenText(c.line)), QString::fromUtf8(c.line));
    ASSERT_TRUE(platform::InstallTranslations(*qApp, "de"));
    EXPECT_EQ(platform::Translated(WindowWatch::SeenText(c.line)), QString::fromUtf8(c.german));
  }
  // The last round ends in German, and this test has no fixture to undo that.
  platform::InstallTranslations(*qApp, QString());
}

// The values fill Language's fields by position, and since all of them are C strings, a swapped
// pair still compiles. A new field needs a value at the same place in all three entries; one left
// out at the end would be a null pointer.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTest,
    ::testing::Values(
        Language{"de_DE.UTF-8", "&Datei", "Be&enden", "&Ein", "Zeitformat der Berichte",
                 "&Dezimal (z. B. 1.50)", "Einstempeln in das vorherige Projekt nicht möglich.",
                 "kein Projekt gewählt", "Alpha aktiv", "Chronotallyware-Hilfe",
                 "Ein- und Ausstempeln", "Gesehene Fenster: ", "Aktuelles Projekt: Alpha",
                 "Über 1 Stunde auf Alpha", "Über 2 Stunden auf Alpha", "Sitzungen",
                 "&Vorherige Woche", "Projekt", "Schließen Notepad : Ausstempeln "},
        Language{"fr_FR.UTF-8", "&Fichier", "&Quitter", "&Entrée", "Format de durée des rapports",
                 "&Décimal (p. ex. 1.50)",
                 "Impossible de pointer l'entrée dans le projet précédent.", "aucun projet choisi",
                 "Alpha actif", "Aide de Chronotallyware", "Pointer l'entrée et la sortie",
                 "Fenêtres vues : ", "Projet en cours : Alpha", "Plus de 1 heure sur Alpha",
                 "Plus de 2 heures sur Alpha", "Sessions", "Semaine &précédente", "Projet",
                 "Fermeture Notepad : Pointer la sortie "},
        Language{"es_ES.UTF-8", "&Archivo", "&Salir", "&Entrada",
                 "Formato de tiempo de los informes", "&Decimal (p. ej. 1.50)",
                 "No se puede fichar entrada en el proyecto anterior.", "ningún proyecto elegido",
                 "Alpha activo", "Ayuda de Chronotallyware", "Fichar entrada y salida",
                 "Ventanas vistas: ", "Proyecto actual: Alpha", "Más de 1 hora en Alpha",
                 "Más de 2 horas en Alpha", "Sesiones", "Semana an&terior", "Proyecto",
                 "Cierre Notepad : Fichar salida "}),
    [](const ::testing::TestParamInfo<Language>& info) {
      // googletest allows only letters, digits and underscores in a suffix, so "de_DE.UTF-8" is
      // cut to "de". Two entries with the same first two letters would clash.
      return std::string(info.param.name).substr(0, 2);
    });

// English too: what it cuts, the templates cut as they stand.
class TextFitTest : public ShellTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The result isn't checked, because for English InstallTranslations returns false and leaves the
  // built-in texts in place.
  TextFitTest() { platform::InstallTranslations(*qApp, GetParam()); }
  ~TextFitTest() override { platform::InstallTranslations(*qApp, QString()); }
};

TEST_P(TextFitTest, NoTextIsCut) {
  // The running session is needed for Punch Out Earlier, which without one shows a message box in
  // place of its dialog.
  auto w = Start("+wv Alpha");
  QStringList cut = CutTexts(*w);
  for (int command : {res::kCmdPunchInEarlier, res::kCmdPunchOutEarlier, res::kCmdSelectEditor,
                      res::kCmdTimeFormat, res::kCmdCreateReports, res::kCmdAppSetup,
                      res::kCmdAwayDetection, res::kCmdEditDatabase, res::kCmdAbout}) {
    // Counted so that a command that opens no dialog fails here instead of passing with nothing
    // measured.
    int opened = 0;
    // Watching for the common base class lets one callback serve all nine commands. The watch
    // lives for one round of the loop only.
    auto watch = WhenModalOpens<platform::TemplateDialog>([&](platform::TemplateDialog* d) {
      ++opened;
      cut += CutTexts(*d);
      cut += CoveredControls(*d);
      d->reject();
    });
    Trigger(*w, command);
    EXPECT_EQ(opened, 1) << command;
  }
  // Findings from the main window and all the dialogs are compared at once, so a single failure
  // lists each cut or covered text.
  EXPECT_EQ(cut.join("\n").toStdString(), "");
}

// The Away dialog opens from the watch, not a command: its period and its
// buttons, the longest form of them (a period over midnight).
TEST_P(TextFitTest, AwayDialogFitsItsPeriod) {
  // Has to be set before the choice is made, so that the midnight below is also midnight in local
  // time.
  ScopedEnv tz("TZ", "UTC0");
  AwayDialog dialog(nullptr);
  const std::int32_t midnight = 1'797'724'800;  // 12/20/26 0:00 UTC
  // The period runs from 11:45 PM to 9:50 AM the next day, within outer times of 11:00 PM and
  // 10:00 AM. It crosses a date, and the 12-hour clock adds AM and PM to the times.
  dialog.SetChoice(MakeAwayChoice({midnight - 900, midnight + 35'400}, "Customer call",
                                  midnight - 3600, midnight + 36'000, /*use24Hour=*/false));
  dialog.show();
  EXPECT_EQ(CutTexts(dialog).join("\n").toStdString(), "");
  // Each button whole within what shows it.
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry()))
        << button->text().toStdString();
    // The button's geometry is relative to its container, so its corner is mapped to the dialog's
    // coordinates; a container reaching past the dialog's edge would pass the check above.
    EXPECT_LE(button->mapTo(&dialog, button->rect().bottomRight()).x(), dialog.width())
        << button->text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values("en", "de", "fr", "es"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(LanguageChoiceTest, LanguageComesFirstThenTheLocaleVariables) {
  // LANGUAGE is a list separated by colons, and the first entry is the one returned: "fr_CA:de"
  // gives "fr_CA", although the three variables below name other languages.
  ScopedEnv language("LANGUAGE", "fr_CA:de");
  ScopedEnv all("LC_ALL", "es_ES.UTF-8");
  ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
  ScopedEnv lang("LANG", "de_AT.UTF-8");
  EXPECT_EQ(platform::MessageLanguage(), "fr_CA");
  {
    // From here on each variable is unset in turn, which brings out the next in rank: LC_ALL, then
    // LC_MESSAGES, then LANG.
    ScopedEnv none("LANGUAGE", nullptr);
    EXPECT_EQ(platform::MessageLanguage(), "es_ES.UTF-8");
    ScopedEnv allNone("LC_ALL", nullptr);
    EXPECT_EQ(platform::MessageLanguage(), "de_DE.UTF-8");
    ScopedEnv messagesNone("LC_MESSAGES", nullptr);
    EXPECT_EQ(platform::MessageLanguage(), "de_AT.UTF-8");
    // LANG still names German, but LC_ALL outranks it, and the C locale gives an empty name, which
    // stands for the English texts.
    ScopedEnv c("LC_ALL", "C.UTF-8");
    EXPECT_EQ(platform::MessageLanguage(), "");
  }
}

TEST(LanguageChoiceTest, EnglishAndUnknownLanguagesKeepTheEnglishTexts) {
  // No name, the C locale, a form of English and a language without a translation all end alike:
  // false is returned and the text comes back as it was given.
  for (const char* name : {"", "C", "en_GB.UTF-8", "xx_YY"}) {
    EXPECT_FALSE(platform::InstallTranslations(*qApp, name)) << name;
    EXPECT_EQ(platform::Translated("&File"), "&File") << name;
  }
}

TEST(LanguageChoiceTest, QtsOwnButtonsFollowTheLanguage) {
  ASSERT_TRUE(platform::InstallTranslations(*qApp, "de_DE.UTF-8"));
  // This text belongs to Qt and not to the application, so it shows that Qt's own translation is
  // installed beside the program's.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  EXPECT_EQ(platform::Translated("&File"), "&Datei");
  platform::InstallTranslations(*qApp, QString());
  // Removing the translation has to take Qt's texts back to English too, or later tests would meet
  // German buttons.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

}  // namespace
}  // namespace hr::test
