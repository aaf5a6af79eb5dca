/*
 * Opens the two dialogs a tank panel needs for its sensor's polling address and hands them over as
 * PanelDialogs. The address dialog starts from the sensor's current address and gets the line
 * search as its own "find" action, so both paths run the same modal scan. Each yields an address
 * only when its dialog is Accepted.
 */
#include "app/polling_address_opener.h"

#include "dialogs/find_sensors_dialog.h"
#include "dialogs/poll_address_dialog.h"
#include "hart/hart_base.h"
#include "tank/ui/tank_frame.h"
#include "widgets/tank_title.h"

namespace tv {
namespace {

std::optional<int> Find_Sensor_On_Line(TTankFrame& frame, const TankFrameContext& context) {
  TfrmFindSensors finder(context.scheduler, frame.Comm_Channel(), &frame);
  finder.setWindowTitle(WithTank(finder.windowTitle(), frame.Caption()));
  finder.Bind();
  if (context.runModal(finder) != QDialog::Accepted) return std::nullopt;
  return finder.Get_Address();
}

std::optional<int> Ask_Polling_Address(TTankFrame& frame, const TankFrameContext& context) {
  TfrmPollAddress dialog(context.prompter, &frame);
  dialog.setWindowTitle(WithTank(dialog.windowTitle(), frame.Caption()));
  // Captured by reference: valid while the dialog lives, and the dialog ends with this call.
  dialog.findSensors = [&frame, &context] { return Find_Sensor_On_Line(frame, context); };
  dialog.Bind(frame.HART().Get_SensorPollingAddress());
  if (context.runModal(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.Get_PollAddress();
}

}  // namespace

PanelDialogs Polling_Address_Dialogs() {
  return {Ask_Polling_Address, Find_Sensor_On_Line};
}

}  // namespace tv
