/*
 * Opens Tank Settings for one panel's tank, saves through the store, and hands the saved record
 * and strapping table to the panel only when the dialog is accepted.
 */
#include "app/tank_settings_opener.h"

#include <QLabel>

#include "dialogs/tank_settings_dialog.h"
#include "store/tank.h"
#include "store/tankvista_db.h"
#include "tank/ui/tank_frame.h"
#include "widgets/tank_title.h"

namespace tv {

void OpenTankSettings(TTankFrame& frame, const TankFrameContext& context, QWidget* parent) {
  TTankSettingsDialog dialog(parent);
  dialog.setWindowTitle(WithTank(dialog.windowTitle(), frame.Caption()));
  const int id = frame.Tank().Get_TankData().Device_ID;
  StrappingTable strapping;
  QString unread;
  try {
    strapping = context.store.Get_Strapping(id);
  } catch (const StoreError& e) {
    unread = QString::fromStdString(e.what());
  }
  dialog.Bind(frame.Tank().Get_TankData(), strapping);
  dialog.lblProblem->setText(unread);
  // Answers an empty string on success, else a message; the reference captures hold because the
  // dialog ends with this call.
  dialog.save = [&](const TTank_Record& tank, const StrappingTable& table) -> std::string {
    try {
      if (!context.store.Save_TankChanges(id, tank, table))
        return "The tank's row is gone from tank.dat; nothing was saved.";
    } catch (const StoreError& e) {
      return e.what();
    }
    return {};
  };
  if (context.runModal(dialog) == QDialog::Accepted)
    frame.Tank_Settings_Changed(dialog.Saved(), dialog.SavedStrapping());
}

}  // namespace tv
