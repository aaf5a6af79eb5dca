#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_compare.h"
#include "settings/settings_restore.h"
#include "settings/settings_snapshot.h"
#include "tank/ui/tank_frame_context.h"
#include "tools/save_file.h"

class QAction;

namespace tv {

class TfrmMain;
class TTankFrame;

// File → "Save sensor settings…", "Compare with file…", "Restore settings…" and "Commissioning
// report…" for the tank in edit mode (or the only tank), once its maker's sensor is loaded. The
// sensor is read, and written, with that tank's polling paused under a progress window with
// Cancel; polling resumes afterwards, also on Cancel or an error.
class SettingsMenu : public QObject {
  Q_OBJECT
 public:
  // A request unanswered this long: the sensor has stopped answering.
  static constexpr int kGiveUpMs = 10000;

  // `save` asks where to save; `open` which file to open (same shape; tests answer both).
  SettingsMenu(TfrmMain& main, const TankFrameContext& context, SaveFileChooser save = {},
               SaveFileChooser open = {});

  // The tank the entries work on, or nullptr.
  TTankFrame* Target() const;
  // Enables the entries when that tank's sensor is one of the maker's and loaded.
  void Gate();

  void Save();
  void Compare();
  void Restore();
  void Report();
  // The report's page for the tank, read from its sensor now; nothing on Cancel or an error.
  std::optional<std::string> ReportPage();

  QAction* mnuSaveSettings = nullptr;
  QAction* mnuCompareSettings = nullptr;
  QAction* mnuRestoreSettings = nullptr;
  QAction* mnuCommissioningReport = nullptr;

 private:
  struct LastCompare {
    int tankId = -1;
    std::string file;
    std::vector<CompareRow> rows;
  };

  bool ReadSensor(TTankFrame& frame, const QString& title);
  std::optional<SettingsSnapshot> OpenFile(const QString& caption);
  SettingsSnapshot Snapshot(const TTankFrame& frame) const;
  void ShowOutcome(const std::vector<RestoreLine>& lines, bool complete, bool cancelled);

  TfrmMain& main_;
  TankFrameContext context_;
  SaveFileChooser save_;
  SaveFileChooser open_;
  QString lastFile_;
  std::optional<LastCompare> compare_;  // made in this session, shown in the report
};

}  // namespace tv
