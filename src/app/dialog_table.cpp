#include "app/dialog_table.h"

#include "app/main_window.h"
#include "app/tool_table.h"
#include "dialogs/calibration_write_dialog.h"
#include "tank/ui/tank_frame.h"

namespace tv {

// The tools' dialogs come from the tool table, each made once; the calibration writer is the
// panels' own. The main window pauses the panel around a tool's dialog and resumes it
// afterwards; the units and range dialogs also open from a panel's double clicks.
std::unique_ptr<DialogTable> Create_Dialogs(TfrmMain& frmMain, const TankFrameContext& context) {
  auto dialogs = std::make_unique<DialogTable>();
  ToolMaker maker{*dialogs, frmMain, context};
  for (const ToolRow& tool : Tools())
    frmMain.Set_Command(tool.command, tool.make(maker));

  // The calibration writer, run by a panel whose radar reports itself uncalibrated. One tank's
  // writer runs to its end; another tank waits its turn.
  auto& calibrate = dialogs->Make<TfrmCalibrate>(context.scheduler, context.prompter, &frmMain);
  const ModalRunner run = context.runModal;
  const ToolAction units = Tool(ToolCommand::Units).make(maker);
  const ToolAction range = Tool(ToolCommand::Range).make(maker);
  for (TTankFrame* f : frmMain.TankFrames()) {
    f->openCalibrationDialog = [&calibrate, run, f](THART_Base& h, TCommunication_Base& c) {
      if (calibrate.Busy()) return false;
      calibrate.ShowModal(h, c, f->Caption(), run);
      return true;
    };
    f->openUnitsDialog = [units](TTankFrame& t) { units(t); };
    f->openRangeDialog = [range](TTankFrame& t) { range(t); };
  }
  return dialogs;
}

}  // namespace tv
