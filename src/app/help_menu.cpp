/*
 * Builds the Help menu's entries on construction and connects each one to a handler. Documents are
 * looked for as files, first in the program's folder and then in the package's document folder,
 * and handed to openUrl. The web site goes straight to openUrl, the operating instructions open a
 * single help window made on first use, and About shows the about box through runModal_. The
 * object also registers itself as the desktop's handler for the help link scheme, so such links
 * reach Show_Help_Url, and it unregisters when destroyed. Failures are told to the operator
 * through the prompter.
 */
#include "app/help_menu.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>

#include "app/about_box.h"
#include "app/help_window.h"
#include "tankvista_version.h"
#include "widgets/help_link.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

// A modal dialog blocks every window but its own: shown from one, the help window becomes that
// dialog's; otherwise it belongs to the main window again.
void Keep_Unblocked(QWidget& window, QWidget* home) {
  // Example: while a settings dialog runs modally, the help window is reparented to it; after the
  // dialog is gone, the next call moves the window back under home. The window itself is excluded,
  // so it never becomes its own parent.
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* parent = modal != nullptr && modal != &window ? modal : home;
  // setParent clears the window flags, so the current ones are passed again to keep the help
  // window a separate top-level window.
  if (parent != nullptr && window.parentWidget() != parent)
    window.setParent(parent, window.windowFlags());
}

// Paths in messages use the platform's separators, for example backslashes on Windows.
QString Shown(const QString& folder) {
  return QDir::toNativeSeparators(folder);
}

}  // namespace

HelpMenu::HelpMenu(QMenu& menu, ModalRunner runModal, Prompter& prompter, QWidget* owner)
    : QObject(owner),
      openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      programDir(QCoreApplication::applicationDirPath()),
      docDir(Package_Doc_Dir(programDir)),
      runModal_(std::move(runModal)),
      prompter_(prompter),
      owner_(owner) {
  mnu_ZorvekWebsite = menu.addAction(QStringLiteral("Zorvek Website"));
  mnu_ZorvekWebsite->setObjectName(QStringLiteral("mnu_ZorvekWebsite"));
  connect(mnu_ZorvekWebsite, &QAction::triggered, this, [this] { Open_Website(); });
  mnu_ZorvekCatalogue =
      Add_Document(menu, "mnu_ZorvekCatalogue", QStringLiteral("Zorvek Catalogue"),
                   QStringLiteral("Catalogue.pdf"));
  mnu_OperatingInstructions = menu.addAction(QStringLiteral("Tankvista Operating Instructions"));
  mnu_OperatingInstructions->setObjectName(QStringLiteral("mnu_OperatingInstructions"));
  mnu_OperatingInstructions->setShortcut(QKeySequence::HelpContents);
  connect(mnu_OperatingInstructions, &QAction::triggered, this, [this] { Show_Help(); });
  mnu_SensorMounting =
      Add_Document(menu, "mnu_SensorMounting", QStringLiteral("Sensor Mounting and Standpipes"),
                   QStringLiteral("Sensor Mounting and stand pipes.pdf"));
  mnu_SensorPrinciplesOfOperation =
      Add_Document(menu, "mnu_SensorPrinciplesOfOperation",
                   QStringLiteral("Sensor principles of operation and applications"),
                   QStringLiteral("Theory and applications.pdf"));
  menu.addSeparator();
  About1 = menu.addAction(QStringLiteral("About"));
  About1->setObjectName(QStringLiteral("About1"));
  connect(About1, &QAction::triggered, this, [this] { About1Click(); });
  mnu_ZorvekWebsite->setVisible(true);
  mnu_ZorvekCatalogue->setVisible(true);
  // Qt finds the slot by its name, so Show_Help_Url must stay a slot with that name taking a QUrl.
  QDesktopServices::setUrlHandler(QString::fromLatin1(kHelpScheme), this, "Show_Help_Url");
}

HelpMenu::~HelpMenu() {
  QDesktopServices::unsetUrlHandler(QString::fromLatin1(kHelpScheme));
  // The QPointer is null once a parent has already deleted the window, and deleting null does
  // nothing.
  delete window_.data();
}

QUrl HelpMenu::Document_Url(const QString& folder, const QString& fileName) {
  return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

QString HelpMenu::Package_Doc_Dir(const QString& programDir) {
  // Example: programDir "/usr/bin" gives "/usr/share/doc/tankvista" once cleanPath folds the "..".
  return QDir::cleanPath(programDir + QStringLiteral("/../share/doc/tankvista"));
}

QAction* HelpMenu::Add_Document(QMenu& menu, const char* name, const QString& caption,
                                const QString& fileName) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this,
          [this, caption, fileName] { Open_Document(caption, fileName); });
  return action;
}

void HelpMenu::Open_Document(const QString& caption, const QString& fileName) {
  // The first folder that holds the file wins. A file found there that the desktop cannot open is
  // reported, and the second folder is not tried.
  for (const QString& folder : {programDir, docDir}) {
    const QUrl url = Document_Url(folder, fileName);
    if (!QFileInfo(url.toLocalFile()).isFile()) continue;
    if (!openUrl(url))
      prompter_.Error(owner_, QStringLiteral("%1 could not be opened: the desktop has no "
                                             "program to show it.")
                                  .arg(Shown(url.toLocalFile())));
    return;
  }
  // Reached only when neither folder has the file; the message names both folders so the operator
  // knows where to put it.
  prompter_.Information(
      owner_, QStringLiteral("The document \"%1\" is not installed.\n\nPut it into %2 (the "
                             "package's document folder) or into %3 (the program's folder), "
                             "then choose Help \u2192 \"%4\" again.")
                  .arg(fileName, Shown(docDir), Shown(programDir), caption));
}

void HelpMenu::Open_Website() {
  const QUrl url(QString::fromLatin1(kMakerWebsite));
  if (!openUrl(url))
    prompter_.Error(owner_, QStringLiteral("The web site %1 could not be opened: the desktop has "
                                           "no web browser to show it.")
                                .arg(url.toString()));
}

void HelpMenu::Show_Help(const QString& section) {
  // Made on first use as a child of the owner. If a modal dialog that last owned it has been
  // deleted, the window went with it, the QPointer is null, and a new window is made here.
  if (window_ == nullptr) window_ = new HelpWindow(owner_);
  Keep_Unblocked(*window_, owner_);
  window_->Show_Section(section);
}

HelpWindow* HelpMenu::Window() const {
  return window_;
}

void HelpMenu::Show_Help_Url(const QUrl& url) {
  // The link's path names the section; an empty path opens the manual at its start.
  Show_Help(url.path());
}

void HelpMenu::About1Click() {
  const QString version = QStringLiteral("Version %1.%2  HART 7 Compliant")
                              .arg(TANKVISTA_VERSION_MAJOR)
                              .arg(TANKVISTA_VERSION_MINOR);
  const QString product = QStringLiteral("Zorvek Tankvista");
  // The box lives only for this call and is shown modally through runModal_.
  TfrmAboutBox box(Read_System_Facts(), addressLookup, owner_);
  box.SKUName->setText(product);
  box.Version->setText(version);
  runModal_(box);
}

}  // namespace tv
