/*
 * Shows each received reply and tracks the start-up loading bar. Display_Communication_RX runs per
 * reply: it resets the silence count, releases a burst wait, schedules the next fast request, then
 * shows the operation and progress. Startup_Progress counts distinct last commands against the
 * model's start-up list. At the total the bar fills; one reply later loading ends and direct edit
 * is allowed.
 */
#include <algorithm>

#include "hart/hart_events.h"
#include "tank/operation_text.h"
#include "tank/tank_controller.h"

namespace tv {
namespace {

const std::string kLoadingCaption = "Loading Probe Data ";
const std::string kLoadedCaption = "Probe Data Loaded ";

}  // namespace

void TankController::Display_Communication_RX() {
  // A reply ends the silence that No_Response and Ask_Identity_After_Silence count.
  FNo_Responses = 0;
  Burst_Over();
  if (FFastPolling) Next_Request_After_Gap();
  Raise(onReceiveLamp);
  On_ShowOperation();
  Raise(onReplyShown);
}

void TankController::On_ShowOperation() {
  Startup_Progress();
  const auto text = OperationText(FQueue.Get_LastCommand(), FQueue.clock()());
  if (text) Raise(onOperation, *text);
}

// Counts each reply to a new queue command while the model's start-up list is worked off; a
// reply received again for the same command counts once.
void TankController::Startup_Progress() {
  // Comparing with FLast_Command keeps a repeated reply to the same command from counting twice.
  if (!FStartup_Mode || FQueue.Get_LastCommand() == FLast_Command) return;
  FLast_Command = FQueue.Get_LastCommand();
  ++FStartup_command_Count;
  const int total = FHART->Get_StartUpCommandCount();
  // With 5 start-up commands On_Command_0 sets the step to 100 / 5 - 1 = 19: counts 1 to 4 add 19
  // each, count 5 jumps to 100, and a sixth distinct reply ends loading.
  if (FStartup_command_Count < total) {
    Set_Loading_Progress(FLoading_Progress + FLoading_ProgressBar_StepSize);
  } else if (FStartup_command_Count == total) {
    Set_Loading_Progress(100);
    Raise(onLoadingCaption, kLoadedCaption);
  } else {
    End_Loading_Display();
    FStartup_Mode = false;
  }
}

void TankController::End_Loading_Display() {
  Raise(onLoadingVisible, false);
  Reload_Sensor_Type();
  FAllow_Direct_Edit = true;
  // The tools it offers, for edit mode chosen by the panel itself or by the operator.
  FHART->Select_Device_Menu_Functionality();
  if (!FSingleTank) return;
  Raise(onEditModeRequest, true);
  // Only a change of mode raises OnTankEdit, so an already-edited tank is not told twice.
  if (!FEditMode) cbEditTankSettingsClick(true);
}

void TankController::Reload_Sensor_Type() {
  std::string text = FHART->Sensor_Description();
  if (FHART->Pipe_Status() != 0) text += " Pipe: ON";
  Raise(onSensorType, text);
}

void TankController::Set_Loading_Progress(int APercent) {
  // Step sums can overshoot, so the bar is kept within 0 to 100.
  FLoading_Progress = std::clamp(APercent, 0, 100);
  Raise(onLoadingProgress, FLoading_Progress);
}

void TankController::Show_Loading_Indicator() {
  Raise(onOperation, std::string("Reading Device Data..."));
  Set_Loading_Progress(0);
  Raise(onLoadingCaption, kLoadingCaption);
  Raise(onLoadingVisible, true);
}

void TankController::cbEditTankSettingsClick(bool Checked) {
  FEditMode = Checked;
  Raise(OnTankEdit, Checked, FTankID);
}

void TankController::Remove_Edit_Checkmark() {
  Raise(onEditModeRequest, false);
  if (FEditMode) cbEditTankSettingsClick(false);
}

}  // namespace tv
