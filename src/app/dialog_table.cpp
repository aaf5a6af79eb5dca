#include "app/dialog_table.h"

#include "app/main_window.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/calibration_20ma_dialog.h"
#include "dialogs/calibration_data_view.h"
#include "dialogs/calibration_write_dialog.h"
#include "dialogs/damping_dialog.h"
#include "dialogs/echo_profile_dialog.h"
#include "dialogs/fixed_current_dialog.h"
#include "dialogs/flat_top_dialog.h"
#include "dialogs/hart_tags_dialog.h"
#include "dialogs/loe_alarm_dialog.h"
#include "dialogs/low_dielectric_dialog.h"
#include "dialogs/max_temperature_dialog.h"
#include "dialogs/option_switch_dialog.h"
#include "dialogs/pipe_dialog.h"
#include "dialogs/range_dialog.h"
#include "dialogs/self_cleaning_dialog.h"
#include "dialogs/units_dialog.h"
#include "tank/ui/tank_frame.h"

namespace tv {

// ---- The calibration data view's rows ---------------------------------------------------------
// Each row opens its dialog through the main window's own command (the tank paused around it);
// the polling address through the panel's status bar.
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
// An entry makes the dialog and gives it its command: Make_Tool<T>(..., command) for a dialog
// bound to the tank's panel; otherwise dialogs.Make<T>(..., &frmMain) and
//   frmMain.Set_Command(ToolCommand::Units,
//                       [&units](TTankFrame& f) { return units.ShowModal(f.HART()); });
// The main window pauses the panel around the action and resumes it afterwards. Dialogs opened
// by a panel's double click go on every panel:
//   for (TTankFrame* f : frmMain.TankFrames()) f->openUnitsDialog = [&units](TTankFrame& t) {...};
// The polling-address dialog belongs to the panel that opens it (a click on its status bar).
namespace {

// The dialog for a panel's tank: its title names the tank.
template <class Dialog>
Dialog& For(Dialog& dialog, const TTankFrame& frame) {
  dialog.Name_Tank(frame.Caption());
  return dialog;
}

// Makes a dialog that `command` opens for the panel in edit mode.
template <class Dialog>
Dialog& Make_Tool(DialogTable& dialogs, TfrmMain& frmMain, const TankFrameContext& context,
                  ToolCommand command) {
  auto& dialog = dialogs.Make<Dialog>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(command, [&dialog, run = context.runModal](TTankFrame& f) {
    return For(dialog, f).ShowModal(f.Controller(), run);
  });
  return dialog;
}

}  // namespace

std::unique_ptr<DialogTable> Create_Dialogs(TfrmMain& frmMain, const TankFrameContext& context) {
  auto dialogs = std::make_unique<DialogTable>();
  const ModalRunner run = context.runModal;

  // Sensor options: blanking, antenna, flat-top filter, pipe.
  Make_Tool<TfrmBlanking>(*dialogs, frmMain, context, ToolCommand::Blanking);
  Make_Tool<TfrmAntenna>(*dialogs, frmMain, context, ToolCommand::Antenna);
  Make_Tool<TfrmFlatTopEchoFilter>(*dialogs, frmMain, context, ToolCommand::FlatTop);
  Make_Tool<TfrmPipe>(*dialogs, frmMain, context, ToolCommand::Pipe);

  // The calibration data view; it closes with 1 when a pipe change from it stopped the link.
  auto& calibrationData = dialogs->Make<TfrmShowCalibration>(&frmMain);
  calibrationData.Open_Editor = [&frmMain](CalibrationEditor e) {
    Open_Calibration_Editor(frmMain, e);
  };
  calibrationData.Must_Exit = [&frmMain] { return frmMain.Get_showCalibrationMustExit(); };
  frmMain.Set_Command(ToolCommand::ShowCalibration, [&calibrationData, run](TTankFrame& f) {
    return calibrationData.ShowModal(f.Controller(), f.Caption(), run);
  });

  // Sensor options: push button.
  Make_Tool<TfrmButton>(*dialogs, frmMain, context, ToolCommand::Button);

  Make_Tool<TfrmDamping>(*dialogs, frmMain, context, ToolCommand::Damping);

  // A write that moved the sensor's polling address takes the tank there too.
  auto& tags = dialogs->Make<TfrmHART_Tags>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::HART_Tags, [&tags, run](TTankFrame& f) {
    const int result = For(tags, f).ShowModal(f.Controller(), run);
    if (const auto address = tags.Moved_To_Address()) f.Use_Polling_Address(*address);
    return result;
  });

  // Sensor options: periodic self-cleaning.
  Make_Tool<TfrmVaporized_Liquids>(*dialogs, frmMain, context, ToolCommand::Vaporized);

  auto& point = dialogs->Make<Tfrm20mA_Calibration>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::Set20mA, [&point, run](TTankFrame& f) {
    return For(point, f).ShowModal(f.Controller(), true, run);
  });
  frmMain.Set_Command(ToolCommand::Set4mA, [&point, run](TTankFrame& f) {
    return For(point, f).ShowModal(f.Controller(), false, run);
  });

  auto& range = Make_Tool<TfrmRange>(*dialogs, frmMain, context, ToolCommand::Range);

  // The panel's sensor line names the range in the sensor's unit: it follows a units change.
  auto& units = dialogs->Make<TfrmUnits>(context.scheduler, context.prompter, &frmMain);
  const auto runUnits = [&units, run](TTankFrame& f) {
    const int result = For(units, f).ShowModal(f.HART(), run);
    f.Reload_Sensor_Type();
    return result;
  };
  frmMain.Set_Command(ToolCommand::Units, runUnits);

  auto& profile = dialogs->Make<TfrmProfile>(context.scheduler, context.prompter, &frmMain);
  frmMain.Set_Command(ToolCommand::EchoProfile, [&profile, run](TTankFrame& f) {
    return For(profile, f).ShowModal(f.HART(), run);
  });

  // The calibration writer, run by a panel whose radar reports itself uncalibrated. One tank's
  // writer runs to its end; another tank waits its turn.
  auto& calibrate = dialogs->Make<TfrmCalibrate>(context.scheduler, context.prompter, &frmMain);
  for (TTankFrame* f : frmMain.TankFrames()) {
    f->openCalibrationDialog = [&calibrate, run, f](THART_Base& h, TCommunication_Base& c) {
      if (calibrate.Busy()) return false;
      calibrate.ShowModal(h, c, f->Caption(), run);
      return true;
    };
  }

  Make_Tool<TfrmLOE_Alarm>(*dialogs, frmMain, context, ToolCommand::LOE_Alarm);
  Make_Tool<TfrmFixed_Current>(*dialogs, frmMain, context, ToolCommand::FixedCurrent);

  // Sensor options: max temperature, solid/liquid self-cleaning, low dielectric.
  Make_Tool<TfrmReset_Temperature>(*dialogs, frmMain, context, ToolCommand::ResetMaxTemperature);
  Make_Tool<TfrmSolid_Liquid_Material>(*dialogs, frmMain, context, ToolCommand::SolidLiquid);
  Make_Tool<TfrmLowDielectric>(*dialogs, frmMain, context, ToolCommand::LowDielectric);

  for (TTankFrame* f : frmMain.TankFrames()) {
    f->openUnitsDialog = [runUnits](TTankFrame& t) { runUnits(t); };
    f->openRangeDialog = [&range, run](TTankFrame& t) {
      For(range, t).ShowModal(t.Controller(), run);
    };
  }
  return dialogs;
}
// ---- End of the dialog table -----------------------------------------------------------------

}  // namespace tv
