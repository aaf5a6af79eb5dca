#pragma once

#include <QString>
#include <QTextCursor>
#include <QUrl>
#include <QWidget>
#include <vector>

#include "app/manual_contents.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

// The operating instructions built into the program: the manual's headings as contents beside
// the page, and a search that finds a word anywhere in it and goes there.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // Where the built manual is among the program's resources.
  static QUrl Page_Url(const QString& anchor = {});

  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the window with the section of that heading's anchor at the top (the start of the
  // manual for an empty or unknown one).
  void Show_Section(const QString& anchor);
  // Goes to the next place (or the previous one) `text` occurs from the cursor, round the end;
  // false when it occurs nowhere.
  bool Find(const QString& text, bool backward = false);
  // The anchor of the section shown: the one gone to, or the one at the top after scrolling.
  QString Current_Section() const { return current_; }
  const std::vector<ManualHeading>& Headings() const { return headings_; }

  QToolButton* cmdBack = nullptr;
  QToolButton* cmdForward = nullptr;
  QLineEdit* edSearch = nullptr;
  QPushButton* cmdFindPrevious = nullptr;
  QPushButton* cmdFindNext = nullptr;
  QLabel* lblFound = nullptr;
  QTreeWidget* tvContents = nullptr;
  QTextBrowser* Browser = nullptr;

 private:
  QWidget* Build_Side();
  QWidget* Build_Page();
  void Build_Contents();
  void Go_To(const QString& anchor);
  void Put_Cursor(int position);
  void Select_Section(const QString& anchor);
  void Follow_Scroll();
  void Follow_Link(const QUrl& url);
  void Mark_Matches(const QString& text);

  std::vector<ManualHeading> headings_;
  std::vector<QTreeWidgetItem*> items_;  // one per heading shown, by heading index
  std::vector<QTextCursor> matches_;
  QString marked_;  // the text `matches_` holds the places of
  QString current_;
  bool navigating_ = false;
};

}  // namespace tv
