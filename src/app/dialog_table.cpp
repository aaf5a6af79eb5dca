#include "app/dialog_table.h"

#include "app/main_window.h"
#include "dialogs/calibration_20ma_dialog.h"
#include "dialogs/calibration_data_view.h"
#include "dialogs/calibration_write_dialog.h"
#include "dialogs/damping_dialog.h"
#include "dialogs/echo_profile_dialog.h"
#include "dialogs/fixed_current_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/loe_alarm_dialog.h"
#include "dialogs/range_dialog.h"
#include "dialogs/units_dialog.h"
#include "tank/ui/tank_frame.h"

namespace tv {

// ---- The calibration data view's rows ---------------------------------------------------------
// Each row opens its dialog through the main window's own command (the tank paused around it);
// the polling address through the panel's status bar. A command whose dialog this program does
// not have does nothing.
namespace {

struct EditorCommand {
  CalibrationEditor editor;
  ToolCommand command;
};
constexpr EditorCommand kEditorCommands[] = {
    {CalibrationEditor::Range, ToolCommand::Range},
    {CalibrationEditor::Damping, ToolCommand::Damping},
    {CalibrationEditor::LOE_Alarm, ToolCommand::LOE_Alarm},
    {CalibrationEditor::Blanking, ToolCommand::Blanking},
    {CalibrationEditor::Button, ToolCommand::Button},
    {CalibrationEditor::HART_Tags, ToolCommand::HART_Tags},
    {CalibrationEditor::LowDielectric, ToolCommand::LowDielectric},
    {CalibrationEditor::Antenna, ToolCommand::Antenna},
    {CalibrationEditor::SolidLiquid, ToolCommand::SolidLiquid},
    {CalibrationEditor::Vaporized, ToolCommand::Vaporized},
    {CalibrationEditor::Pipe, ToolCommand::Pipe},
    {CalibrationEditor::FlatTop, ToolCommand::FlatTop},
};

void Open_Calibration_Editor(TfrmMain& frmMain, CalibrationEditor editor) {
  if (editor == CalibrationEditor::PollingAddress) {
    if (TTankFrame* frame = frmMain.Edit_Frame()) frame->pnlStatus3Click();
    return;
  }
  for (const EditorCommand& e : kEditorCommands) {
    if (e.editor == editor) return frmMain.Run_Command(e.command);
  }
}

}  // namespace
// ---- End of the calibration data view's rows --------------------------------------------------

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

  // The calibration data view; it closes with 1 when a pipe change from it stopped the link.
  auto& calibrationData = dialogs->Make<TfrmShowCalibration>(&frmMain);
  calibrationData.Open_Editor = [&frmMain](CalibrationEditor e) {
    Open_Calibration_Editor(frmMain, e);
  };
  calibrationData.Must_Exit = [&frmMain] { return frmMain.Get_showCalibrationMustExit(); };
  frmMain.Set_Command(ToolCommand::ShowCalibration, [&calibrationData, run](TTankFrame& f) {
    return calibrationData.ShowModal(f.Controller(), run);
  });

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

  // The calibration writer, run by a panel whose radar reports itself uncalibrated.
  auto& calibrate = dialogs->Make<TfrmCalibrate>(context.scheduler, context.prompter, &frmMain);
  for (TTankFrame* f : frmMain.TankFrames()) {
    f->openCalibrationDialog = [&calibrate, run](THART_Base& h, TCommunication_Base& c) {
      calibrate.ShowModal(h, c, run);
    };
  }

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
