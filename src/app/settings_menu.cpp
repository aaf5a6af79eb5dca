/*
 * Adds the File menu's sensor settings entries: save a snapshot as JSON, compare with a file,
 * restore from a file, and a commissioning report as PDF. Each entry acts on Target(), pauses that
 * tank's polling while it talks to the sensor, and first reads the full settings under a
 * cancellable progress window. The last compare is kept for its tank and goes into that tank's
 * report until a restore on the same tank clears it. Gate enables the entries only for a directly
 * editable sensor not flagged as another maker's, and checks again whenever the menu opens.
 */
#include "app/settings_menu.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <chrono>

#include "app/main_window.h"
#include "app/report_pdf.h"
#include "app/settings_windows.h"
#include "publish/iso_time.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "settings/settings_report.h"
#include "store/tank.h"
#include "tank/tank_controller.h"
#include "tank/ui/tank_frame.h"
#include "tankvista_version.h"
#include "widgets/prompter.h"
#include "widgets/tank_title.h"

namespace tv {
namespace {

const QString kSettingsFilter = QStringLiteral("Settings files (*.json)");

// The tank's polling paused while it lives.
class PausedTank {
 public:
  // Pausing in the constructor and resuming in the destructor resumes polling on every return
  // path, early ones included.
  explicit PausedTank(TTankFrame& frame) : frame_(frame) { frame_.Pause_Communication(true); }
  ~PausedTank() { frame_.Pause_Communication(false); }
  PausedTank(const PausedTank&) = delete;
  PausedTank& operator=(const PausedTank&) = delete;

 private:
  TTankFrame& frame_;
};

QString Utf8(const std::string& s) {
  return QString::fromStdString(s);
}

// A file name from the sensor's tag: letters, digits, '-' and '_' kept.
QString FileStem(const SettingsSnapshot& s) {
  const SettingValue* tag = FindValue(s.settings, "tag");
  QString stem = tag != nullptr ? Utf8(ValueText(*tag)).trimmed() : QString();
  // Every other character, spaces included, becomes '-': the tag "TK 01/A" gives "TK-01-A".
  for (QChar& c : stem) {
    if (!c.isLetterOrNumber() && c != u'-' && c != u'_') c = u'-';
  }
  // An empty, blank or missing tag names the file "sensor".
  return stem.isEmpty() ? QStringLiteral("sensor") : stem;
}

SaveFileChooser OpenDialogChooser() {
  return
      [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, suggested, filter);
      };
}

}  // namespace

SettingsMenu::SettingsMenu(TfrmMain& main, const TankFrameContext& context, SaveFileChooser save,
                           SaveFileChooser open)
    : QObject(&main),
      main_(main),
      context_(context),
      save_(save ? std::move(save) : FileDialogChooser()),
      open_(open ? std::move(open) : OpenDialogChooser()) {
  auto* file = qobject_cast<QMenu*>(main_.mnuExit1->parent());
  // Each entry is inserted just above Exit, so the four keep the order added here, between two
  // separators.
  const auto add = [&](const char* name, const QString& caption, void (SettingsMenu::*run)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    if (file != nullptr) file->insertAction(main_.mnuExit1, action);
    return action;
  };
  if (file != nullptr) file->insertSeparator(main_.mnuExit1);
  mnuSaveSettings =
      add("mnuSaveSettings", QStringLiteral("Save sensor settings\u2026"), &SettingsMenu::Save);
  mnuCompareSettings =
      add("mnuCompareSettings", QStringLiteral("Compare with file\u2026"), &SettingsMenu::Compare);
  mnuRestoreSettings =
      add("mnuRestoreSettings", QStringLiteral("Restore settings\u2026"), &SettingsMenu::Restore);
  mnuCommissioningReport = add("mnuCommissioningReport",
                               QStringLiteral("Commissioning report\u2026"), &SettingsMenu::Report);
  if (file != nullptr) {
    file->insertSeparator(main_.mnuExit1);
    // Gated again each time the menu opens, because the edited frame and the number of tanks
    // change in between.
    connect(file, &QMenu::aboutToShow, this, [this] { Gate(); });
  }
  Gate();
}

TTankFrame* SettingsMenu::Target() const {
  // The frame being edited comes first; otherwise only a lone tank is a target, and with several
  // tanks or none there is none.
  if (TTankFrame* frame = main_.Edit_Frame()) return frame;
  return main_.TankFrames().size() == 1 ? main_.TankFrames().front() : nullptr;
}

void SettingsMenu::Gate() {
  const TTankFrame* frame = Target();
  const bool on = frame != nullptr && frame->Controller().Get_Allow_Direct_Edit() &&
                  !frame->Controller().Is_Other_Makers_Device();
  for (QAction* a :
       {mnuSaveSettings, mnuCompareSettings, mnuRestoreSettings, mnuCommissioningReport})
    a->setEnabled(on);
}

// What a snapshot needs beyond start-up, read under the progress window. False on Cancel, or
// when the sensor did not answer (told).
bool SettingsMenu::ReadSensor(TTankFrame& frame, const QString& title) {
  // problem stays unset until the reader reports. An empty string means success, text is the
  // error, and unset after the modal means the operator cancelled.
  SettingsProgress progress(&main_);
  progress.setWindowTitle(WithTank(title, frame.Caption()));
  progress.lblStep->setText(QStringLiteral("Reading the sensor's settings\u2026"));
  std::optional<std::string> problem;
  {
    SettingsReader reader(frame.HART(), context_.scheduler, kGiveUpMs);
    // If Run reports before it returns, the progress window is accepted while hidden and the check
    // below never shows it.
    reader.Run(true, [&](const std::string& p) {
      problem = p;
      progress.accept();
    });
    if (!problem) context_.runModal(progress);
  }
  if (!problem) return false;
  if (!problem->empty()) {
    context_.prompter.Error(
        &main_, QStringLiteral("The sensor's settings could not be read: %1.").arg(Utf8(*problem)));
    return false;
  }
  return true;
}

SettingsSnapshot SettingsMenu::Snapshot(const TTankFrame& frame) const {
  SettingsSnapshot s = TakeSnapshot(frame.HART());
  s.time = IsoTime(std::chrono::system_clock::now());
  s.program = "tankvista " TANKVISTA_VERSION;
  s.tank = frame.Tank().Get_TankData().Name;
  return s;
}

// A settings file the operator picks, read whole; nothing on Cancel or a file in error (told).
std::optional<SettingsSnapshot> SettingsMenu::OpenFile(const QString& caption) {
  // The chooser starts at the last file picked in this session.
  const QString path = open_(&main_, caption, lastFile_, kSettingsFilter);
  if (path.isEmpty()) return std::nullopt;
  // Kept even when reading then fails, so the next chooser starts there; Compare and Restore take
  // the file's name from it.
  lastFile_ = path;
  try {
    return ReadSettingsFile(path.toStdString());
  } catch (const SettingsFileError& e) {
    context_.prompter.Error(
        &main_,
        QStringLiteral("%1 cannot be used: %2").arg(QFileInfo(path).fileName(), Utf8(e.what())));
    return std::nullopt;
  }
}

void SettingsMenu::Save() {
  TTankFrame* frame = Target();
  if (frame == nullptr) return;
  std::string json;
  QString stem;
  {
    // Polling is paused only while the sensor is read; the save dialog runs after the tank
    // resumes.
    PausedTank paused(*frame);
    if (!ReadSensor(*frame, QStringLiteral("Save sensor settings"))) return;
    const SettingsSnapshot s = Snapshot(*frame);
    json = SettingsJson(s);
    stem = FileStem(s);
  }
  SaveWithChooser(&main_, context_.prompter, save_, QStringLiteral("Save sensor settings\u2026"),
                  stem + QStringLiteral(".json"), kSettingsFilter, QByteArray::fromStdString(json));
}

void SettingsMenu::Compare() {
  TTankFrame* frame = Target();
  if (frame == nullptr) return;
  const auto file = OpenFile(QStringLiteral("Compare with file\u2026"));
  if (!file) return;
  std::vector<CompareRow> rows;
  {
    PausedTank paused(*frame);
    if (!ReadSensor(*frame, QStringLiteral("Compare with file"))) return;
    rows = CompareSnapshots(*file, Snapshot(*frame));
  }
  const QString name = QFileInfo(lastFile_).fileName();
  // Kept, with the file's name, for this tank's next report.
  compare_ = LastCompare{frame->TankID(), name.toLatin1().toStdString(), rows};
  SettingsCompareWindow window(rows, name, &main_);
  window.setWindowTitle(WithTank(window.windowTitle(), frame->Caption()));
  context_.runModal(window);
}

void SettingsMenu::Restore() {
  TTankFrame* frame = Target();
  if (frame == nullptr) return;
  const auto file = OpenFile(QStringLiteral("Restore settings\u2026"));
  if (!file) return;
  const QString name = QFileInfo(lastFile_).fileName();
  std::vector<RestoreLine> lines;
  bool complete = false;
  bool cancelled = false;
  {
    PausedTank paused(*frame);
    if (!ReadSensor(*frame, QStringLiteral("Restore settings"))) return;
    // A file from another family is refused before anything is planned or written.
    if (const std::string why = OtherFamily(*file, Snapshot(*frame)); !why.empty()) {
      context_.prompter.Error(&main_, QStringLiteral("%1: %2.").arg(name, Utf8(why)));
      return;
    }
    RestoreOptions options;
    options.giveUpMs = kGiveUpMs;
    // The first pass has dryRun set, and its lines marked WouldWrite decide whether anything is
    // asked or written.
    options.dryRun = true;
    SettingsRestore plan(frame->HART(), context_.scheduler, *file, options);
    plan.Run([] {});
    const auto writes = std::count_if(plan.Lines().begin(), plan.Lines().end(), [](const auto& l) {
      return l.result == RestoreResult::WouldWrite;
    });
    // With no WouldWrite line, the list is shown for information only and the restore ends here.
    if (writes == 0) {
      SettingsRestoreWindow nothing(
          plan.Lines(),
          QStringLiteral("Nothing to write: the sensor holds the settings of %1.").arg(name), false,
          &main_);
      nothing.setWindowTitle(WithTank(nothing.windowTitle(), frame->Caption()));
      context_.runModal(nothing);
      return;
    }
    SettingsRestoreWindow ask(plan.Lines(),
                              QStringLiteral("These settings of %1 differ from the sensor's. "
                                             "Write them? Each is read back to confirm it.")
                                  .arg(name),
                              true, &main_);
    ask.setWindowTitle(WithTank(ask.windowTitle(), frame->Caption()));
    if (context_.runModal(ask) != QDialog::Accepted) return;

    SettingsProgress progress(&main_);
    progress.setWindowTitle(WithTank(QStringLiteral("Restore settings"), frame->Caption()));
    progress.lblStep->setText(QStringLiteral("Writing the settings\u2026"));
    // The same options, now with dryRun off, drive a second SettingsRestore.
    options.dryRun = false;
    SettingsRestore restore(frame->HART(), context_.scheduler, *file, options);
    bool finished = false;
    restore.Run([&] {
      finished = true;
      progress.accept();
    });
    // As in ReadSensor, the progress window shows only if the writes did not finish inside Run;
    // closing it unfinished means Cancel.
    if (!finished) context_.runModal(progress);
    if (!finished) {
      cancelled = true;
      restore.Cancel();
    }
    // Read after any Cancel, so the lines and Complete show how far the writing got.
    lines = restore.Lines();
    complete = restore.Complete();
  }
  // The panel shows the range in the sensor's unit: it follows a restored unit.
  frame->Reload_Sensor_Type();
  // A compare made before no longer tells how the sensor stands.
  if (compare_ && compare_->tankId == frame->TankID()) compare_.reset();
  ShowOutcome(lines, complete, cancelled);
}

void SettingsMenu::ShowOutcome(const std::vector<RestoreLine>& lines, bool complete,
                               bool cancelled) {
  // A cancel is reported first, whatever Complete says; otherwise Complete chooses between the
  // other two headings.
  const QString heading =
      cancelled  ? QStringLiteral("Cancelled: the settings listed as not written were not sent.")
      : complete ? QStringLiteral("Every setting written was confirmed by the sensor.")
                 : QStringLiteral("Not every setting was written and confirmed: see the list.");
  SettingsRestoreWindow outcome(lines, heading, false, &main_);
  context_.runModal(outcome);
}

// Reads the sensor like the other entries, then adds the tank's details and this tank's kept
// compare, if there is one. The echo profile's name is added only when the main window holds a
// picture for this tank.
std::optional<std::string> SettingsMenu::ReportPage() {
  TTankFrame* frame = Target();
  if (frame == nullptr) return std::nullopt;
  ReportInput in;
  {
    PausedTank paused(*frame);
    if (!ReadSensor(*frame, QStringLiteral("Commissioning report"))) return std::nullopt;
    in.snapshot = Snapshot(*frame);
    in.readings = LastReadings(frame->HART());
  }
  in.tankDetails = TankDetails(frame->Tank().Get_TankData());
  if (compare_ && compare_->tankId == frame->TankID()) {
    in.compare = compare_->rows;
    in.compareFile = compare_->file;
  }
  // The page names the picture only if one exists, and Report passes the same picture to
  // ReportPdf, so the name and the resource agree.
  if (!main_.Echo_Profile(frame->TankID()).isNull()) in.echoProfileImage = kEchoProfileImage;
  return ReportHtml(in);
}

void SettingsMenu::Report() {
  const TTankFrame* frame = Target();
  if (frame == nullptr) return;
  const auto html = ReportPage();
  if (!html) return;
  // The suggested name is the tank caption plus " report.pdf"; the PDF is built before the save
  // dialog opens.
  SaveWithChooser(&main_, context_.prompter, save_, QStringLiteral("Commissioning report\u2026"),
                  frame->Caption() + QStringLiteral(" report.pdf"),
                  QStringLiteral("PDF files (*.pdf)"),
                  ReportPdf(*html, main_.Echo_Profile(frame->TankID())));
}

}  // namespace tv
