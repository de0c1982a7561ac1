/*
 * Shows an HTML help book beside a searchable list of its topics. LoadBook reads the index and the
 * pages it links to into memory as lower-case plain text; Filter then rebuilds the list from the
 * topics that hold all the query's words, and OpenTopic turns a list row back into a page. That
 * last step goes through listed_, which must stay in step with the list widget's rows.
 */
#include "platform/qt/help_window.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/translation.h"

namespace hr::platform {

namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

QString PlainText(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText();
}

}  // namespace

QString FindHelpBook() {
  const QDir programDir(QCoreApplication::applicationDirPath());
  for (const char* relative :
       {"../share/chronotallyware/help", "../../share/chronotallyware/help"}) {
    const QString candidate = QDir::cleanPath(programDir.filePath(relative));
    // A folder without an index.html is no book, so the search falls through to the next place.
    if (!QFileInfo::exists(candidate + "/index.html")) continue;
    // The book of the user's language is whole: the build puts the English
    // page where a page has no translation yet.
    const QString language = InstalledLanguage();
    if (!language.isEmpty() && QFileInfo::exists(candidate + "/" + language + "/index.html")) {
      return candidate + "/" + language;
    }
    return candidate;
  }
  return QString();
}

HelpWindow::HelpWindow(const QString& bookDirectory, QWidget* owner)
    : QWidget(owner, Qt::Window),
      directory_(bookDirectory),
      search_(new QLineEdit(this)),
      list_(new QListWidget(this)),
      browser_(new QTextBrowser(this)) {
  setWindowTitle(Translated("Chronotallyware Help"));
  // Closing only hides the window, so the same object can be shown again with its book still
  // loaded.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* searchLabel = new QLabel(Translated("&Search:"), left);
  searchLabel->setBuddy(search_);
  search_->setClearButtonEnabled(true);
  search_->setPlaceholderText(Translated("Words to look for"));
  leftLayout->addWidget(searchLabel);
  leftLayout->addWidget(search_);
  auto* contentsLabel = new QLabel(Translated("&Contents:"), left);
  contentsLabel->setBuddy(list_);
  leftLayout->addWidget(contentsLabel);
  leftLayout->addWidget(list_);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);
  resize(720, 480);

  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({directory_});
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Filter);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (!listed_.empty()) OpenTopic(0);
  });
  connect(list_, &QListWidget::currentRowChanged, this, &HelpWindow::OpenTopic);

  LoadBook();
  // Needs the topics loaded: the empty query has no words to fail on, so every topic is listed.
  // With no topics it puts the not-installed message in the page pane.
  Filter(QString());
  // The contents pane as wide as its longest title, up to half the window.
  const int titles = list_->sizeHintForColumn(0) + 2 * list_->frameWidth() +
                     list_->verticalScrollBar()->sizeHint().width();
  // At the starting width of 720 the contents pane gets 360 at most, even if a title is longer.
  const int pane = std::min(std::max(titles, left->sizeHint().width()), width() / 2);
  splitter->setSizes({pane, width() - pane});
}

void HelpWindow::LoadBook() {
  topics_.clear();
  if (directory_.isEmpty()) return;
  const QString index = ReadText(directory_ + "/index.html");
  if (index.isEmpty()) return;
  topics_.push_back({"index.html", Translated("Contents"), PlainText(index).toLower()});
  // Leaving out '#' and ':' keeps the contents to whole pages of the book: "setup.html" matches,
  // "setup.html#print" or a link with a scheme does not. The lazy (.*?) stops at the first closing
  // tag, so two links on one line stay apart.
  static const QRegularExpression link(
      R"re(<a\s+href="([^"#:]+\.html)"\s*>(.*?)</a>)re",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  for (auto it = link.globalMatch(index); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString file = match.captured(1);
    const QString text = ReadText(directory_ + "/" + file);
    if (text.isEmpty()) continue;
    topics_.push_back({file, PlainText(match.captured(2)).simplified(), PlainText(text).toLower()});
  }
}

void HelpWindow::Filter(const QString& query) {
  const QStringList words = query.toLower().split(' ', Qt::SkipEmptyParts);
  // Silent while the rows and listed_ are rebuilt: a currentRowChanged in between would make
  // OpenTopic look up a row in a half-filled listed_.
  list_->blockSignals(true);
  list_->clear();
  listed_.clear();
  for (int i = 0; i < static_cast<int>(topics_.size()); ++i) {
    bool all = true;
    // Words match as substrings, in any order: "rep print" keeps a page with "print" and "report".
    for (const QString& word : words) all = all && topics_[i].plainText.contains(word);
    if (!all) continue;
    listed_.push_back(i);
    list_->addItem(topics_[i].title);
  }
  list_->blockSignals(false);
  if (topics_.empty()) {
    browser_->setPlainText(Translated("The help book is not installed."));
  }
}

QStringList HelpWindow::ListedTitles() const {
  QStringList titles;
  for (int i : listed_) titles << topics_[i].title;
  return titles;
}

void HelpWindow::OpenTopic(int row) {
  if (row < 0 || row >= static_cast<int>(listed_.size())) return;
  browser_->setSource(QUrl::fromLocalFile(directory_ + "/" + topics_[listed_[row]].file));
  const QString firstWord = search_->text().split(' ', Qt::SkipEmptyParts).value(0);
  if (!firstWord.isEmpty()) browser_->find(firstWord);
}

void HelpWindow::Present() {
  show();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void HelpWindow::ShowContents() {
  search_->clear();
  if (!topics_.empty()) {
    // Clearing the search has relisted every topic, so row 0 is the index page. OpenTopic is
    // called as well because setCurrentRow emits nothing when row 0 is already current.
    list_->setCurrentRow(0);
    OpenTopic(0);
  }
  Present();
}

void HelpWindow::ShowSearch(const QString& key) {
  // Filters the list through textChanged but opens no topic; Enter opens the first match.
  search_->setText(key);
  Present();
  search_->setFocus();
  search_->selectAll();
}

}  // namespace hr::platform
