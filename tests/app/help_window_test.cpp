// The operating instructions in the program: the help window opens at the section asked, its
// contents are the manual's headings and lead there, its search finds a word and goes there;
// every Help entry does something the user sees; a dialog's link opens the window at its
// section, usable above that modal dialog.

#include "app/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

#include "app/about_box.h"
#include "app/help_menu.h"
#include "app/manual_contents.h"
#include "dialogs/flat_top_dialog.h"
#include "event/manual_scheduler.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

// Whether the text at `position` is inside the page's visible part.
bool In_Sight(const HelpWindow& w, int position) {
  // The cursor rectangle is in viewport coordinates, so it intersecting the viewport's own
  // rectangle means the text at that position is on screen.
  QTextCursor c(w.Browser->document());
  c.setPosition(position);
  return w.Browser->viewport()->rect().intersects(w.Browser->cursorRect(c));
}

bool Heading_In_Sight(const HelpWindow& w, const QString& anchor) {
  // Returns false for an anchor that names no heading instead of dereferencing null.
  const ManualHeading* h = Heading_Named(w.Headings(), anchor);
  return h != nullptr && In_Sight(w, h->position);
}

QString Selected_Section(const HelpWindow& w) {
  const QTreeWidgetItem* item = w.tvContents->currentItem();
  // The tree keeps each item's section anchor under Qt::UserRole in column 0. No current item
  // gives an empty string.
  return item == nullptr ? QString() : item->data(0, Qt::UserRole).toString();
}

std::vector<QTreeWidgetItem*> All_Items(const QTreeWidget& tree) {
  // The iterator needs a non-const tree pointer. It walks depth-first in pre-order, which is the
  // same order the headings have in the manual.
  std::vector<QTreeWidgetItem*> items;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
    items.push_back(*it);
  return items;
}

TEST(HelpWindow, OpensAtTheSectionAsked) {
  HelpWindow w;
  const std::vector<ManualHeading>& headings = w.Headings();
  // At least 40 headings serve as the sign that the manual loaded at all.
  ASSERT_GE(headings.size(), 40u) << "the manual did not load";
  const QString first = headings.front().anchor;
  const struct {
    QString asked;
    QString shown;
  } cases[] = {
      {QString(), first},
      {QStringLiteral("no-such-section"), first},
      {QStringLiteral("flat-top-tank-echo-filter"), QStringLiteral("flat-top-tank-echo-filter")},
      {QStringLiteral("access-to-serial-ports"), QStringLiteral("access-to-serial-ports")},
      {QStringLiteral("the-frame-monitor"), QStringLiteral("the-frame-monitor")},
      {headings.back().anchor, headings.back().anchor},
      {first, first},
  };
  // The cases run in sequence, so each Show_Section moves away from the section the previous case
  // left shown.
  for (const auto& c : cases) {
    w.Show_Section(c.asked);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Current_Section(), c.shown) << c.asked.toStdString();
    EXPECT_EQ(Selected_Section(w), c.shown) << c.asked.toStdString();
    EXPECT_TRUE(Heading_In_Sight(w, c.shown)) << c.asked.toStdString();
  }
  EXPECT_EQ(w.windowTitle(), "Tankvista Operating Instructions");
}

TEST(HelpWindow, ContentsAreTheManualsHeadingsAndEachLeadsThere) {
  HelpWindow w;
  w.Show_Section({});
  std::vector<const ManualHeading*> listed;
  int chapters = 0;
  for (const ManualHeading& h : w.Headings()) {
    // Only headings of levels 1 to 3 appear in the contents tree. Level 1 headings are its
    // top-level items.
    if (h.level <= 3) listed.push_back(&h);
    chapters += h.level == 1 ? 1 : 0;
  }
  const std::vector<QTreeWidgetItem*> items = All_Items(*w.tvContents);
  ASSERT_EQ(items.size(), listed.size());
  EXPECT_EQ(w.tvContents->topLevelItemCount(), chapters);
  EXPECT_GE(chapters, 10);
  // Visited from the last to the first, so that each one has to scroll.
  for (std::size_t i = items.size(); i-- > 0;) {
    EXPECT_EQ(items[i]->text(0), listed[i]->title);
    EXPECT_EQ(items[i]->parent() == nullptr, listed[i]->level == 1)
        << listed[i]->title.toStdString();
    // Selecting a tree item alone moves the page. Current_Section then follows the item.
    w.tvContents->setCurrentItem(items[i]);
    EXPECT_EQ(w.Current_Section(), listed[i]->anchor);
    EXPECT_TRUE(Heading_In_Sight(w, listed[i]->anchor)) << listed[i]->title.toStdString();
  }
}

TEST(HelpWindow, SearchFindsAWordAcrossTheManualAndGoesThere) {
  HelpWindow w;
  w.Show_Section({});
  // Typing alone already reports how many places match, as "N places", before any move.
  QTest::keyClicks(w.edSearch, QStringLiteral("DialOut"));
  const QString places = w.lblFound->text();
  ASSERT_TRUE(places.endsWith(QStringLiteral(" places"))) << places.toStdString();
  const int count = places.section(QLatin1Char(' '), 0, 0).toInt();
  ASSERT_GE(count, 3);

  std::vector<int> visited;
  // The loop runs count+1 times, once with Return and then with Find Next. With a count of 3, i =
  // 3 expects "1 of 3" and lands back on the first place.
  for (int i = 0; i <= count; ++i) {
    if (i == 0) {
      QTest::keyClick(w.edSearch, Qt::Key_Return);
    } else {
      QTest::mouseClick(w.cmdFindNext, Qt::LeftButton);
    }
    const QTextCursor at = w.Browser->textCursor();
    // The match ignores case, so the selection is lowered before it is compared.
    EXPECT_EQ(at.selectedText().toLower(), QStringLiteral("dialout"));
    EXPECT_TRUE(In_Sight(w, at.selectionStart()));
    // Current_Section follows the heading that contains the match, as found by Heading_At.
    EXPECT_EQ(w.Current_Section(), Heading_At(w.Headings(), at.selectionStart())->anchor);
    EXPECT_EQ(w.lblFound->text(), QStringLiteral("%1 of %2").arg(i % count + 1).arg(count));
    visited.push_back(at.selectionStart());
  }
  // Forward through every place in the order of the manual, then round to the first again.
  for (int i = 1; i < count; ++i)
    EXPECT_LT(visited[i - 1], visited[i]);
  EXPECT_EQ(visited[count], visited[0]);
  // Backward from the first goes round to the last.
  QTest::mouseClick(w.cmdFindPrevious, Qt::LeftButton);
  // Find Previous starts from the first place, where the wrap-around left the cursor, and goes
  // back to the last one.
  EXPECT_EQ(w.Browser->textCursor().selectionStart(), visited[count - 1]);
  EXPECT_TRUE(In_Sight(w, visited[count - 1]));

  // A word the manual does not hold moves nothing.
  const int before = w.Browser->textCursor().selectionStart();
  // Find reports failure by its return value, sets the label to "Not found" and leaves the
  // selection where it was.
  EXPECT_FALSE(w.Find(QStringLiteral("xylophone")));
  EXPECT_EQ(w.lblFound->text(), QStringLiteral("Not found"));
  EXPECT_EQ(w.Browser->textCursor().selectionStart(), before);
}

// Searching goes on from the section the reader is at.
TEST(HelpWindow, SearchGoesOnFromTheSectionShown) {
  HelpWindow w;
  w.Show_Section(QStringLiteral("flat-top-tank-echo-filter"));
  ASSERT_TRUE(w.Find(QStringLiteral("filter")));
  const int section =
      Heading_Named(w.Headings(), QStringLiteral("flat-top-tank-echo-filter"))->position;
  // The match found lies at or after the shown section's heading, not at an earlier place in the
  // manual.
  EXPECT_GE(w.Browser->textCursor().selectionStart(), section);
  EXPECT_EQ(w.Current_Section(), QStringLiteral("flat-top-tank-echo-filter"));
}

TEST(HelpWindow, EveryLinkInThePageLeadsToAHeadingAndBackRetracesIt) {
  HelpWindow w;
  std::set<QString> targets;
  for (QTextBlock b = w.Browser->document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QString href = it.fragment().charFormat().anchorHref();
      // Only in-page links, those starting with '#', are checked. Each one must name an existing
      // heading.
      if (!href.startsWith(QLatin1Char('#'))) continue;
      EXPECT_NE(Heading_Named(w.Headings(), href.mid(1)), nullptr) << href.toStdString();
      targets.insert(href.mid(1));
    }
  }
  EXPECT_GE(targets.size(), 30u);

  w.Show_Section(QStringLiteral("the-trend"));
  // setSource with a page URL stands in for following a link. This adds a history entry, so Back
  // becomes enabled.
  w.Browser->setSource(HelpWindow::Page_Url(QStringLiteral("the-echo-profile")));
  EXPECT_EQ(w.Current_Section(), QStringLiteral("the-echo-profile"));
  EXPECT_TRUE(Heading_In_Sight(w, QStringLiteral("the-echo-profile")));
  ASSERT_TRUE(w.cmdBack->isEnabled());
  QTest::mouseClick(w.cmdBack, Qt::LeftButton);
  EXPECT_EQ(w.Current_Section(), QStringLiteral("the-trend"));
  EXPECT_TRUE(Heading_In_Sight(w, QStringLiteral("the-trend")));
}

// ---- The Help menu ------------------------------------------------------------------------

class HelpMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folders.isValid());
    // The folders mirror a package layout: bin for the program and share/doc/tankvista beside it
    // for the documents.
    programDir = folders.filePath(QStringLiteral("bin"));
    docDir = folders.filePath(QStringLiteral("share/doc/tankvista"));
    QDir().mkpath(programDir);
    QDir().mkpath(docDir);
    help = std::make_unique<HelpMenu>(
        menu,
        [this](QDialog& d) {
          modals.push_back(d.windowTitle());
          return 1;
        },
        prompter, &owner);
    help->addressLookup = nullptr;
    help->programDir = programDir;
    help->docDir = docDir;
    // Opening a URL is recorded and answers desktopOpens, so the cases can make the desktop fail.
    help->openUrl = [this](const QUrl& u) {
      opened.push_back(u);
      return desktopOpens;
    };
  }
  void Put(const QString& folder, const QString& fileName) {
    QFile f(QDir(folder).filePath(fileName));
    // Opening for writing creates an empty file, which is enough for the menu to find the
    // document.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString Shown_Help() const {
    // Gives an empty string when the window was never made or is hidden.
    return help->Window() != nullptr && help->Window()->isVisible()
               ? help->Window()->Current_Section()
               : QString();
  }

  QTemporaryDir folders;
  QString programDir, docDir;
  QWidget owner;
  QMenu menu;
  RecordingPrompter prompter;
  std::unique_ptr<HelpMenu> help;
  std::vector<QUrl> opened;
  std::vector<QString> modals;
  bool desktopOpens = true;
};

TEST_F(HelpMenuTest, EveryEntryDoesSomethingTheUserSees) {
  enum Where { Nowhere, Program, Doc, Both };
  const struct {
    const char* entry;
    const char* file;
    Where where;
    bool desktopOpens;
    const char* opened;   // the file or address handed to the desktop, or empty
    const char* message;  // "I:" information or "E:" error, with a part of its text
    bool manual;          // the operating instructions are shown
    bool about;
  } cases[] = {
      {"mnu_ZorvekWebsite", "", Nowhere, true, kMakerWebsite, "", false, false},
      {"mnu_ZorvekWebsite", "", Nowhere, false, kMakerWebsite,
       "E:The web site https://www.example.com/tankvista/ could not be opened", false, false},
      {"mnu_ZorvekCatalogue", "Catalogue.pdf", Nowhere, true, "",
       "I:The document \"Catalogue.pdf\" is not installed.", false, false},
      {"mnu_ZorvekCatalogue", "Catalogue.pdf", Doc, true, "doc", "", false, false},
      {"mnu_SensorMounting", "Sensor Mounting and stand pipes.pdf", Both, true, "program", "",
       false, false},
      {"mnu_SensorMounting", "Sensor Mounting and stand pipes.pdf", Nowhere, true, "",
       "I:then choose Help \u2192 \"Sensor Mounting and Standpipes\" again.", false, false},
      {"mnu_SensorPrinciplesOfOperation", "Theory and applications.pdf", Program, false, "program",
       "E:Theory and applications.pdf could not be opened", false, false},
      {"mnu_SensorPrinciplesOfOperation", "Theory and applications.pdf", Nowhere, true, "",
       "I:The document \"Theory and applications.pdf\" is not installed.", false, false},
      {"mnu_OperatingInstructions", "", Nowhere, true, "", "", true, false},
      {"About1", "", Nowhere, true, "", "", false, true},
  };
  std::set<QString> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.file + " " + std::to_string(c.where));
    // The folders are rebuilt for each case so that a file put there by an earlier case cannot be
    // found.
    QDir(programDir).removeRecursively();
    QDir(docDir).removeRecursively();
    QDir().mkpath(programDir);
    QDir().mkpath(docDir);
    const QString file = QString::fromUtf8(c.file);
    if (c.where == Program || c.where == Both) Put(programDir, file);
    if (c.where == Doc || c.where == Both) Put(docDir, file);
    desktopOpens = c.desktopOpens;
    opened.clear();
    modals.clear();
    prompter.shown.clear();
    // The window is hidden so the manual check reflects only this case's entry.
    if (help->Window() != nullptr) help->Window()->hide();

    auto* action = menu.findChild<QAction*>(QString::fromLatin1(c.entry));
    ASSERT_NE(action, nullptr);
    covered.insert(action->objectName());
    action->trigger();

    const QString expectedUrl = QString::fromLatin1(c.opened);
    if (expectedUrl.isEmpty()) {
      EXPECT_TRUE(opened.empty());
    } else {
      ASSERT_EQ(opened.size(), 1u);
      // The markers "program" and "doc" choose the folder of the expected file. In the Both case
      // "program" is expected, so the program folder wins when the file is in both.
      const QString folder = expectedUrl == "program" ? programDir : docDir;
      EXPECT_EQ(opened[0], expectedUrl.startsWith("http") ? QUrl(expectedUrl)
                                                          : HelpMenu::Document_Url(folder, file));
    }
    const QString message = QString::fromUtf8(c.message);
    if (message.isEmpty()) {
      EXPECT_TRUE(prompter.shown.empty());
    } else {
      ASSERT_EQ(prompter.shown.size(), 1u);
      // The "I:" or "E:" prefix chooses the box kind, and mid(2) strips it before the text is
      // matched.
      const auto kind = message.startsWith("I:") ? RecordingPrompter::Message::InformationBox
                                                 : RecordingPrompter::Message::ErrorBox;
      EXPECT_EQ(prompter.shown[0].kind, kind);
      EXPECT_TRUE(prompter.shown[0].text.contains(message.mid(2)))
          << prompter.shown[0].text.toStdString();
      // A not-installed message names both folders that were looked in.
      if (message.contains("not installed")) {
        EXPECT_TRUE(prompter.shown[0].text.contains(programDir));
        EXPECT_TRUE(prompter.shown[0].text.contains(docDir));
      }
    }
    EXPECT_EQ(!Shown_Help().isEmpty(), c.manual);
    // Only the About entry goes through the modal runner, and it goes through it once.
    EXPECT_EQ(modals,
              c.about ? std::vector<QString>{"About Zorvek Tankvista"} : std::vector<QString>{});
  }
  // The table covers every entry of the menu.
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) continue;
    EXPECT_TRUE(covered.count(a->objectName())) << a->text().toStdString();
  }
}

TEST_F(HelpMenuTest, ThePackagesDocumentFolderIsBesideItsProgramFolder) {
  // The document folder is share/doc/tankvista beside the program folder's parent, and a trailing
  // slash makes no difference.
  EXPECT_EQ(HelpMenu::Package_Doc_Dir(QStringLiteral("/usr/bin")),
            QStringLiteral("/usr/share/doc/tankvista"));
  EXPECT_EQ(HelpMenu::Package_Doc_Dir(QStringLiteral("/opt/tankvista/bin/")),
            QStringLiteral("/opt/tankvista/share/doc/tankvista"));
}

// Follows whether Qt holds a window blocked by a modal dialog.
class BlockSpy : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    // operator[] records a window's last blocked state. A window that never got either event reads
    // as false.
    if (e->type() == QEvent::WindowBlocked) blocked[o] = true;
    if (e->type() == QEvent::WindowUnblocked) blocked[o] = false;
    // Returning false lets every event continue to its receiver.
    return false;
  }
  std::map<QObject*, bool> blocked;
};

TEST_F(HelpMenuTest, TheFlatTopDialogsLinkOpensItsSectionAboveTheDialog) {
  BlockSpy spy;
  // The filter is installed on the whole application so it sees the blocked events of every
  // window.
  qApp->installEventFilter(&spy);
  owner.show();
  ManualScheduler scheduler;
  RecordingPrompter dialogPrompter;
  TfrmFlatTopEchoFilter dialog(scheduler, dialogPrompter, &owner);
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  // A window of the main window is blocked by the dialog: the spy sees it.
  QWidget other(&owner, Qt::Window);
  other.show();
  // This confirms the spy sees blocking before its verdict on the help window is trusted.
  EXPECT_TRUE(spy.blocked[&other]);

  auto* link = dialog.findChild<QLabel*>(QStringLiteral("lblHelpLink"));
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->text().contains(QStringLiteral("Operating Instructions")));
  const QRect text = link->contentsRect();
  // The click lands 6 pixels into the label's contents at mid-height, on the link's text.
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(text.left() + 6, text.center().y()));

  HelpWindow* window = help->Window();
  ASSERT_NE(window, nullptr) << "the link opened nothing";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Current_Section(), QStringLiteral("flat-top-tank-echo-filter"));
  EXPECT_TRUE(Heading_In_Sight(*window, QStringLiteral("flat-top-tank-echo-filter")));
  // A help window blocked by the modal dialog could not be read while the dialog is open.
  EXPECT_FALSE(spy.blocked[window]) << "the dialog blocks the help window";

  // Closed, the dialog leaves the window readable; Help brings it back to the main window.
  dialog.hide();
  // Chosen from the menu after the dialog is gone, the same window comes back with the main window
  // as its parent.
  help->mnu_OperatingInstructions->trigger();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), &owner);
  EXPECT_FALSE(spy.blocked[window]);
  // The filter is removed so later tests' events no longer pass through this spy.
  qApp->removeEventFilter(&spy);
}

}  // namespace
}  // namespace tv
