// The help window: an HTML help book with its contents and a search field.
// The book is a directory holding index.html, whose links in order are the
// contents, and the topic pages they lead to.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace hr::platform {

// The installed book beside the program: ../share/chronotallyware/help from
// a build's bin/, ../../share/chronotallyware/help from
// libexec/chronotallyware/. Empty when neither holds an index.html. With a
// translation installed, the book's folder of that language where it has one.
QString FindHelpBook();

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(const QString& bookDirectory, QWidget* owner = nullptr);

  // Shows the window with the contents page.
  void ShowContents();
  // Shows the window with the cursor in the search field, `key` typed in.
  void ShowSearch(const QString& key);

  bool BookFound() const { return !topics_.empty(); }
  // The titles listed now: every topic, or those that match the search.
  QStringList ListedTitles() const;
  QLineEdit* SearchField() const { return search_; }
  QTextBrowser* Browser() const { return browser_; }
  QListWidget* Contents() const { return list_; }

 private:
  struct Topic {
    QString file;
    QString title;
    QString plainText;  // lower case, for searching
  };

  void LoadBook();
  void Filter(const QString& query);
  void OpenTopic(int row);
  void Present();

  QString directory_;
  std::vector<Topic> topics_;
  std::vector<int> listed_;  // topic index of each list row
  QLineEdit* search_;
  QListWidget* list_;
  QTextBrowser* browser_;
};

}  // namespace hr::platform
