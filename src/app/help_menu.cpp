#include "app/help_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include "app/about_box.h"
#include "tankvista_version.h"

namespace tv {

HelpMenu::HelpMenu(QMenu& menu, ModalRunner runModal, QWidget* owner)
    : QObject(owner),
      openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      programDir(QCoreApplication::applicationDirPath()),
      runModal_(std::move(runModal)),
      owner_(owner) {
  mnu_ZorvekWebsite = menu.addAction(QStringLiteral("Zorvek Website"));
  mnu_ZorvekWebsite->setObjectName(QStringLiteral("mnu_ZorvekWebsite"));
  connect(mnu_ZorvekWebsite, &QAction::triggered, this,
          [this] { Open(QUrl(QString::fromLatin1(kMakerWebsite))); });
  mnu_ZorvekCatalogue =
      Add_Document(menu, "mnu_ZorvekCatalogue", QStringLiteral("Zorvek Catalogue"),
                   QStringLiteral("Catalogue.pdf"));
  mnu_OperatingInstructions = Add_Document(
      menu, "mnu_OperatingInstructions", QStringLiteral("Tankvista Operating Instructions"),
      QStringLiteral("Zorvek Tankvista Instruction Manual.pdf"));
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
}

QUrl HelpMenu::Document_Url(const QString& programDir, const QString& fileName) {
  QString dir = programDir;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return QUrl::fromLocalFile(dir + fileName);
}

QAction* HelpMenu::Add_Document(QMenu& menu, const char* name, const QString& caption,
                                const QString& fileName) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this,
          [this, fileName] { Open(Document_Url(programDir, fileName)); });
  return action;
}

void HelpMenu::Open(const QUrl& url) {
  if (const auto open = openUrl) open(url);
}

void HelpMenu::About1Click() {
  const QString version = QStringLiteral("Version %1.%2  HART 7 Compliant")
                              .arg(TANKVISTA_VERSION_MAJOR)
                              .arg(TANKVISTA_VERSION_MINOR);
  const QString product = QStringLiteral("Zorvek Tankvista");
  TfrmAboutBox box(Read_System_Facts(), addressLookup, owner_);
  box.SKUName->setText(product);
  box.Version->setText(version);
  runModal_(box);
}

}  // namespace tv
