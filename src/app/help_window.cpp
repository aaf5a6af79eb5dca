/*
 * Shows the manual, built in as a Qt resource, in a browser pane, with a contents tree and a
 * search box beside it. On construction the page is loaded once and its headings are read into
 * headings_. Build_Contents then fills items_, which runs parallel to headings_ and holds null for
 * headings too deep for the tree. Navigation goes through Go_To, scrolling and followed links
 * update the tree through Select_Section, and a search marks every match before Find steps through
 * them. navigating_ is raised while the window moves the view or the tree itself, so the signals
 * this fires do not start a second navigation.
 */
#include "app/help_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/manual_search.h"

// The manual is a resource of a static library: registering it here also keeps it linked in.
static void Register_Manual() {
  // Qt requires Q_INIT_RESOURCE to be used outside any namespace, which is why this helper sits
  // above namespace tv.
  Q_INIT_RESOURCE(tankvista_manual);
}

namespace tv {
namespace {

// Headings deeper than this are in the page, not in the contents.
constexpr int kContentsDepth = 3;
const QColor kMatchBackground(255, 236, 140);

}  // namespace

QUrl HelpWindow::Page_Url(const QString& anchor) {
  QUrl url(QStringLiteral("qrc:/manual/index.html"));
  // An empty anchor leaves the URL without a fragment, so the page opens at its top.
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  Register_Manual();
  setObjectName(QStringLiteral("HelpWindow"));
  auto* splitter = new QSplitter;
  splitter->addWidget(Build_Side());
  splitter->addWidget(Build_Page());
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({300, 700});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  // The page must be loaded first: the window title and headings_ are read from the browser's
  // document, and Build_Contents needs headings_.
  Browser->setSource(Page_Url());
  setWindowTitle(Browser->documentTitle());
  headings_ = Manual_Headings(*Browser->document());
  Build_Contents();
  resize(1040, 740);

  new QShortcut(QKeySequence::Find, this, [this] {
    edSearch->setFocus();
    edSearch->selectAll();
  });
  // Next and Previous repeat the search with whatever the box holds, marking the matches again if
  // that text changed.
  new QShortcut(QKeySequence::FindNext, this, [this] { Find(edSearch->text()); });
  new QShortcut(QKeySequence::FindPrevious, this, [this] { Find(edSearch->text(), true); });
  // close() hides the window here rather than deleting it, so Show_Section can show the same
  // window again.
  new QShortcut(QKeySequence::Cancel, this, [this] { close(); });
}

QWidget* HelpWindow::Build_Side() {
  edSearch = new QLineEdit;
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setPlaceholderText(QStringLiteral("Search the manual"));
  edSearch->setClearButtonEnabled(true);
  cmdFindPrevious = new QPushButton(QStringLiteral("Previous"));
  cmdFindNext = new QPushButton(QStringLiteral("Next"));
  lblFound = new QLabel;
  lblFound->setObjectName(QStringLiteral("lblFound"));
  connect(edSearch, &QLineEdit::returnPressed, this, [this] { Find(edSearch->text()); });
  // Each keystroke marks the matches again, so the count in lblFound follows the typing.
  connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& t) { Mark_Matches(t); });
  connect(cmdFindNext, &QPushButton::clicked, this, [this] { Find(edSearch->text()); });
  connect(cmdFindPrevious, &QPushButton::clicked, this, [this] { Find(edSearch->text(), true); });

  tvContents = new QTreeWidget;
  tvContents->setObjectName(QStringLiteral("tvContents"));
  tvContents->setHeaderHidden(true);
  tvContents->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(tvContents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // This signal also fires when Select_Section picks an item; navigating_ keeps that from
    // turning into a second navigation.
    if (item != nullptr && !navigating_) Go_To(item->data(0, Qt::UserRole).toString());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdFindPrevious);
  buttons->addWidget(cmdFindNext);
  buttons->addWidget(lblFound, 1);
  auto* side = new QWidget;
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edSearch);
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("Contents")));
  layout->addWidget(tvContents, 1);
  return side;
}

QWidget* HelpWindow::Build_Page() {
  Browser = new QTextBrowser;
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setOpenExternalLinks(true);
  connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& u) { Follow_Link(u); });
  connect(Browser->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    // Scrolling by the user moves the tree's selection; scrolling done by Go_To or Find is
    // skipped.
    if (!navigating_) Follow_Scroll();
  });

  cmdBack = new QToolButton;
  cmdBack->setText(QStringLiteral("Back"));
  cmdBack->setEnabled(false);
  cmdForward = new QToolButton;
  cmdForward->setText(QStringLiteral("Forward"));
  cmdForward->setEnabled(false);
  connect(cmdBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(cmdForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  // Back and Forward are enabled only while the browser's history has somewhere to go.
  connect(Browser, &QTextBrowser::backwardAvailable, cmdBack, &QWidget::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, cmdForward, &QWidget::setEnabled);

  auto* history = new QHBoxLayout;
  history->addWidget(cmdBack);
  history->addWidget(cmdForward);
  history->addStretch();
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(history);
  layout->addWidget(Browser, 1);
  return page;
}

// Chapters at the top, their sections and subsections under them.
void HelpWindow::Build_Contents() {
  // Indexed by heading level 1 to kContentsDepth, with slot 0 unused. Each level holds the latest
  // item made at that level, and a heading hangs under the entry one level up, or at the top when
  // it is level 1 or that entry is empty.
  std::vector<QTreeWidgetItem*> parents(kContentsDepth + 1, nullptr);
  for (const ManualHeading& h : headings_) {
    QTreeWidgetItem* item = nullptr;
    if (h.level <= kContentsDepth) {
      QTreeWidgetItem* parent = h.level > 1 ? parents[h.level - 1] : nullptr;
      item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvContents);
      item->setText(0, h.title);
      item->setData(0, Qt::UserRole, h.anchor);
      parents[h.level] = item;
      if (h.level == 1) item->setExpanded(true);
    }
    // A null entry is pushed for a heading too deep for the tree, so items_[i] always belongs to
    // headings_[i].
    items_.push_back(item);
  }
}

void HelpWindow::Show_Section(const QString& anchor) {
  show();
  raise();
  activateWindow();
  // An anchor that names no heading opens the manual at its start.
  Go_To(Heading_Named(headings_, anchor) != nullptr ? anchor : QString());
}

// The heading at the top of the page, the cursor on it (a search goes on from there).
void HelpWindow::Go_To(const QString& anchor) {
  const QScopedValueRollback<bool> guard(navigating_, true);
  const ManualHeading* heading = Heading_Named(headings_, anchor);
  // The text cursor is placed on the heading so that a following search continues from there.
  Put_Cursor(heading != nullptr ? heading->position : 0);
  Browser->setSource(Page_Url(heading != nullptr ? anchor : QString()));
  if (heading != nullptr) {
    // Scrolling after setSource brings the heading to the top of the view.
    Browser->scrollToAnchor(anchor);
  } else {
    Browser->verticalScrollBar()->setValue(0);
  }
  // Without a heading, the first heading's item is selected; a manual with no headings gives an
  // empty anchor, which selects nothing.
  Select_Section(heading != nullptr ? anchor : headings_.empty() ? QString() : headings_[0].anchor);
}

void HelpWindow::Put_Cursor(int position) {
  QTextCursor cursor(Browser->document());
  cursor.setPosition(position);
  Browser->setTextCursor(cursor);
}

// The contents follow what is shown, without going anywhere themselves.
void HelpWindow::Select_Section(const QString& anchor) {
  const QScopedValueRollback<bool> guard(navigating_, true);
  current_ = anchor;
  for (std::size_t i = 0; i < headings_.size(); ++i) {
    if (headings_[i].anchor != anchor) continue;
    // A heading too deep for the contents shows as the section it belongs to.
    for (std::size_t j = i + 1; j-- > 0;) {
      if (items_[j] != nullptr) {
        tvContents->setCurrentItem(items_[j]);
        tvContents->scrollToItem(items_[j]);
        return;
      }
    }
  }
}

void HelpWindow::Follow_Scroll() {
  // The document position of the text at the view's top-left corner; the heading Heading_At gives
  // for it is selected in the tree.
  const int top = Browser->cursorForPosition(QPoint(0, 0)).position();
  if (const ManualHeading* h = Heading_At(headings_, top)) Select_Section(h->anchor);
}

// A link followed in the page (or Back and Forward) names the section it went to.
void HelpWindow::Follow_Link(const QUrl& url) {
  // Only fragments that name a heading move the tree; Go_To's own setSource is skipped through
  // navigating_.
  if (!navigating_ && Heading_Named(headings_, url.fragment()) != nullptr)
    Select_Section(url.fragment());
}

void HelpWindow::Mark_Matches(const QString& text) {
  // Remembered so that Find marks the matches again only when the search text has changed.
  marked_ = text;
  matches_ = Find_All(*Browser->document(), text);
  QList<QTextEdit::ExtraSelection> marks;
  for (const QTextCursor& m : matches_) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = m;
    mark.format.setBackground(kMatchBackground);
    marks.append(mark);
  }
  Browser->setExtraSelections(marks);
  // Empty text clears the label; for example, three matches show "3 places".
  lblFound->setText(text.isEmpty()         ? QString()
                    : matches_.empty()     ? QStringLiteral("Not found")
                    : matches_.size() == 1 ? QStringLiteral("1 place")
                                           : QStringLiteral("%1 places").arg(matches_.size()));
}

bool HelpWindow::Find(const QString& text, bool backward) {
  if (text != marked_) Mark_Matches(text);
  const QTextCursor at = Browser->textCursor();
  // Forward searches start at the selection's end and backward ones at its start, so pressing
  // again does not land on the match already selected.
  const int i = Next_Match(matches_, backward ? at.selectionStart() : at.selectionEnd(), backward);
  if (i < 0) return false;
  // Moving the cursor scrolls the view; the guard stops Follow_Scroll, and the tree is updated
  // from the match's own heading instead.
  const QScopedValueRollback<bool> guard(navigating_, true);
  Browser->setTextCursor(matches_[i]);
  if (const ManualHeading* h = Heading_At(headings_, matches_[i].selectionStart()))
    Select_Section(h->anchor);
  // For example, the second of five matches shows "2 of 5".
  lblFound->setText(QStringLiteral("%1 of %2").arg(i + 1).arg(matches_.size()));
  return true;
}

}  // namespace tv
