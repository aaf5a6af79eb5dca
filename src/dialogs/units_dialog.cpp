/*
 * Steps a sensor's distance unit through a fixed sequence: show the unit the sensor reports, let
 * the user pick one, write it with command 44, then send 15 and 14 and compare what comes back.
 * Perform_Step runs the work of the current step, and the reply hooks move the step on when each
 * command's reply arrives. A short timer turns the send and receive lamps off once either is lit.
 */
#include "dialogs/units_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/radio_group.h"
#include "widgets/status_lamp.h"

namespace tv {
namespace {

constexpr int kLedMs = 500;

}  // namespace

// The radio group starts disabled and is enabled only once Show_Units has the sensor's unit to
// preselect.
TfrmUnits::TfrmUnits(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgUnits(new TRadioGroup(QStringLiteral("Unit of Measure "),
                              {QStringLiteral("Feet"), QStringLiteral("Meters"),
                               QStringLiteral("Inches"), QStringLiteral("Centimeters")})),
      LED_Timer(scheduler.createTimer()) {
  setWindowTitle(QStringLiteral("Units"));
  rgUnits->setEnabled(false);
  Body()->addWidget(rgUnits);

  LED_Timer->setInterval(kLedMs);
  LED_Timer->setOnTimer([this] { LED_TimerTimer(); });
}

// Each reply passes the step it answers and the step after it: 44 moves kWrite to kVerify, 15
// kVerify to kRead, and 14 kRead to kCompare.
std::vector<TTankDialog::ReplyHook> TfrmUnits::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_44_Reply, [this] { cmd_44_Response(); }),
          Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); }),
          Hook(&THART_Base::On_Command_14_Reply, [this] { cmd_14_Response(); })};
}

int TfrmUnits::Selected_Unit() const {
  return rgUnits->ItemIndex();
}

void TfrmUnits::Select_Unit(int index) {
  rgUnits->Set_ItemIndex(index);
}

// No item is selected, so Selected_Unit reads -1 until Show_Units runs again.
void TfrmUnits::Clear_Inputs() {
  Select_Unit(-1);
  rgUnits->setEnabled(false);
  LED_Timer->setEnabled(false);
}

void TfrmUnits::Reset_Fields() {
  UnitState = -1;
}

void TfrmUnits::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Units();
    case kWrite:
      return Write_Units();
    case kVerify:
      Send(15);
      Update_Status(QStringLiteral("Verifying Sensor Data"));
      return Keep_Stepping();
    case kRead:
      Send(14);
      Update_Status(QStringLiteral("Reading Sensor Data"));
      return Keep_Stepping();
    case kCompare:
      return Compare_Units();
    case kDone:
      return Close();
    default:  // failed: only Cancel is left
      return;
  }
}

void TfrmUnits::Show_Units() {
  int shown = -1;
  // Finds the item whose code matches the sensor's PV unit; a unit that is not in kUnitCodes
  // leaves -1 and no item checked.
  for (std::size_t i = 0; i < kUnitCodes.size(); ++i) {
    if (kUnitCodes[i] == FHART->Get_PV_units()) shown = static_cast<int>(i);
  }
  Select_Unit(shown);
  UnitState = shown;
  Show_Status(QStringLiteral("Sensor Data Received"));
  rgUnits->setEnabled(true);
  cmdSave->setEnabled(true);
  state = kWrite;
}

void TfrmUnits::Write_Units() {
  // Save is turned off so the same write cannot be started twice.
  cmdSave->setEnabled(false);
  const int index = Selected_Unit();
  if (index < 0) return;  // nothing chosen: nothing to write
  // The item becomes its code, for example item 1 sends 45 with command 44.
  const int code = kUnitCodes[static_cast<std::size_t>(index)];
  UnitState = code;
  Send(44, code);
  Update_Status(QStringLiteral("Updating Sensor"));
  Keep_Stepping();
}

void TfrmUnits::Compare_Units() {
  RequestCount = 0;
  WaitingReply = false;
  // Picks kDone when the PV unit read back equals the code written, otherwise kFailed.
  Compare_Result(UnitState == FHART->Get_PV_units(), kDone, kFailed);
}

void TfrmUnits::cmdSaveClick() {
  // Before the write UnitState holds the item shown, so the comparison is true when the user kept
  // the sensor's current unit.
  Save_Choice(Selected_Unit() == UnitState, kWrite);
}

bool TfrmUnits::FormCloseQuery() {
  // The timer is stopped first; whether the dialog closes is left to the base.
  LED_Timer->setEnabled(false);
  return TTankDialog::FormCloseQuery();
}

void TfrmUnits::Send_LED_ON() {
  TTankDialog::Send_LED_ON();
  // Lighting a lamp starts the timer, so LED_TimerTimer turns lamps off after kLedMs.
  LED_Timer->setEnabled(true);
}

void TfrmUnits::RX_LED_ON() {
  TTankDialog::RX_LED_ON();
  LED_Timer->setEnabled(true);
}

void TfrmUnits::LED_TimerTimer() {
  // Turning the timer off makes each lit lamp get one tick only.
  LED_Timer->setEnabled(false);
  LEDs_OFF();
}

}  // namespace tv
