/*
 * Adds the menu entry and the status label that turn the CSV history on and off without touching
 * the broker. Both directions go through Apply, which saves the settings and hands them to
 * GuiPublishing. Whether logging is on is then read from the running Publishing's options, not
 * from the settings. The label follows each applied change.
 */
#include "app/reading_log.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "app/gui_publishing.h"
#include "app/main_window.h"
#include "app/publishing_settings.h"
#include "widgets/prompter.h"

namespace tv {

ReadingLog::ReadingLog(TfrmMain& main, GuiPublishing& publishing, QSettings& settings,
                       Prompter& prompter, FolderChooser choose)
    : QObject(&main),
      main_(main),
      publishing_(publishing),
      settings_(settings),
      prompter_(prompter),
      choose_(std::move(choose)) {
  // With no chooser given, the standard Qt folder dialog asks.
  if (!choose_) {
    choose_ = [](QWidget* parent, const QString& caption, const QString& start) {
      return QFileDialog::getExistingDirectory(parent, caption, start);
    };
  }
  // File → "Log readings…", above "Publishing…".
  mnuLogReadings = new QAction(QStringLiteral("Log readings…"), this);
  mnuLogReadings->setObjectName(QStringLiteral("mnuLogReadings"));
  connect(mnuLogReadings, &QAction::triggered, this, [this] { Open(); });
  // Placed in the menu that holds Exit; if that parent is not a QMenu, the action exists but sits
  // in no menu.
  if (auto* file = qobject_cast<QMenu*>(main_.mnuExit1->parent()))
    file->insertAction(publishing_.mnuPublishing, mnuLogReadings);
  lblLogging = new QLabel;
  lblLogging->setObjectName(QStringLiteral("lblLogging"));
  main_.statusBar()->addPermanentWidget(lblLogging);
  // The Publishing dialog may switch the CSV history too.
  connect(&publishing_, &GuiPublishing::applied, this, [this] { Show_Status(); });
  Show_Status();
}

bool ReadingLog::Logging() const {
  const Publishing* p = publishing_.Current();
  // Logging means the publishing now running has a CSV folder, so settings that failed to apply
  // read as off.
  return p != nullptr && p->options().csvFolder.has_value();
}

QString ReadingLog::Folder() const {
  return publishing_.Settings().csvFolder;
}

void ReadingLog::Open() {
  if (!Logging()) {
    Start();
    return;
  }
  if (prompter_.Confirm(&main_, QStringLiteral("Readings are logged to %1.\nStop logging them?")
                                    .arg(QDir::toNativeSeparators(Folder()))))
    Stop();
}

void ReadingLog::Start() {
  PublishingSettings p = publishing_.Settings();
  // Starts from the last folder, which is kept even while logging is off, or else from the working
  // directory.
  const QString start = p.csvFolder.isEmpty() ? QDir::currentPath() : p.csvFolder;
  const QString folder = choose_(&main_, QStringLiteral("Log readings…"), start);
  if (folder.isEmpty()) return;
  // The CSV history alone: the broker stays as it is, on or off.
  p.csvEnabled = true;
  p.csvFolder = FullFolderPath(folder);
  Apply(p);
  // Apply can leave logging off; the publishing label's tooltip is then shown as the reason.
  if (!Logging()) {
    prompter_.Error(&main_, QStringLiteral("Readings cannot be logged to %1: %2")
                                .arg(QDir::toNativeSeparators(p.csvFolder),
                                     publishing_.lblPublishing->toolTip()));
  }
}

void ReadingLog::Stop() {
  PublishingSettings p = publishing_.Settings();
  // Only the switch goes off; the folder stays for the next Start.
  p.csvEnabled = false;
  Apply(p);
}

void ReadingLog::Apply(const PublishingSettings& p) {
  // Saved before applying, so the choice is kept even if applying it fails.
  SavePublishingSettings(settings_, p);
  publishing_.Apply(p);
}

void ReadingLog::Show_Status() {
  const bool on = Logging();
  lblLogging->setVisible(on);
  lblLogging->setText(
      on ? QStringLiteral("Logging readings to %1").arg(QDir::toNativeSeparators(Folder()))
         : QString());
}

}  // namespace tv
