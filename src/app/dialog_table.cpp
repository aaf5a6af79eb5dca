#include "app/dialog_table.h"

#include "app/main_window.h"
#include "dialogs/calibration_20ma_dialog.h"
#include "dialogs/damping_dialog.h"
#include "dialogs/echo_profile_dialog.h"
#include "dialogs/fixed_current_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/loe_alarm_dialog.h"
#include "dialogs/range_dialog.h"
#include "dialogs/units_dialog.h"
#include "tank/ui/tank_frame.h"

namespace tv {

// ---- The dialog table ------------------------------------------------------------------------
// One entry per dialog, in this order (an entry is added when its dialog exists):
//   TfrmBlanking, TfrmAntenna, TfrmFlatTopEchoFilter, TfrmPipe, TfrmShowCalibration, TfrmButton,
//   TfrmDamping, TfrmHART_Tags, TfrmPollAddress, TfrmVaporized_Liquids, Tfrm20mA_Calibration,
//   TfrmRange, TfrmUnits, TfrmProfile, TfrmCalibrate, TfrmLOE_Alarm, TfrmFixed_Current,
//   TfrmReset_Temperature, TfrmSolid_Liquid_Material, TfrmLowDielectric.
// An entry makes the dialog (dialogs.Make<T>(..., &frmMain)) and gives it its command:
//   frmMain.Set_Command(ToolCommand::Damping,
//                       [&damping](TTankFrame& f) { return damping.ShowModal(f.Controller()); });
// The main window pauses the panel around the action and resumes it afterwards. Dialogs opened
// by a panel's double click go on every panel:
//   for (TTankFrame* f : frmMain.TankFrames()) f->openUnitsDialog = [&units](TTankFrame& t) {...};
// The polling-address dialog belongs to the panel that opens it (a click on its status bar).
std::unique_ptr<DialogTable> Create_Dialogs(TfrmMain& frmMain, const TankFrameContext& context) {
  auto dialogs = std::make_unique<DialogTable>();
  const ModalRunner run = context.runModal;

  auto& damping = dialogs->Make<TfrmDamping>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::Damping, [&damping, run](TTankFrame& f) {
    return damping.ShowModal(f.Controller(), run);
  });

  // A write that moved the sensor's polling address takes the tank there too.
  auto& tags = dialogs->Make<TfrmHART_Tags>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::HART_Tags, [&tags, run](TTankFrame& f) {
    const int result = tags.ShowModal(f.Controller(), run);
    if (const auto address = tags.Moved_To_Address()) f.Use_Polling_Address(*address);
    return result;
  });

  auto& point = dialogs->Make<Tfrm20mA_Calibration>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::Set20mA, [&point, run](TTankFrame& f) {
    return point.ShowModal(f.Controller(), true, run);
  });
  frmMain.Set_Command(ToolCommand::Set4mA, [&point, run](TTankFrame& f) {
    return point.ShowModal(f.Controller(), false, run);
  });

  auto& range = dialogs->Make<TfrmRange>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::Range, [&range, run](TTankFrame& f) {
    return range.ShowModal(f.Controller(), run);
  });

  auto& units = dialogs->Make<TfrmUnits>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::Units,
                      [&units, run](TTankFrame& f) { return units.ShowModal(f.HART(), run); });

  auto& profile = dialogs->Make<TfrmProfile>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::EchoProfile,
                      [&profile, run](TTankFrame& f) { return profile.ShowModal(f.HART(), run); });

  auto& loe = dialogs->Make<TfrmLOE_Alarm>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::LOE_Alarm,
                      [&loe, run](TTankFrame& f) { return loe.ShowModal(f.Controller(), run); });

  auto& fixed = dialogs->Make<TfrmFixed_Current>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::FixedCurrent, [&fixed, run](TTankFrame& f) {
    return fixed.ShowModal(f.Controller(), run);
  });

  for (TTankFrame* f : frmMain.TankFrames()) {
    f->openUnitsDialog = [&units, run](TTankFrame& t) { units.ShowModal(t.HART(), run); };
    f->openRangeDialog = [&range, run](TTankFrame& t) { range.ShowModal(t.Controller(), run); };
  }
  return dialogs;
}
// ---- End of the dialog table -----------------------------------------------------------------

}  // namespace tv
