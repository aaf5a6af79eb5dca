/*
 * Runs the read, show, write and compare cycle shared by the one-command on/off switch dialogs.
 * Perform_Step dispatches on state, and the reply hook advances state by one while WaitingReply is
 * set. The cycle is: send the read, fill the radio group from the reply, send the chosen state,
 * then judge it saved or failed. The blanking and button dialogs supply only the command, reply
 * hook, captions, step interval, and how the session keeps the result.
 */
#include "dialogs/option_switch_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "hart/sensor_writes.h"
#include "widgets/radio_group.h"

namespace tv {
namespace {

// Local names for the data bytes shared through sensor_writes.
constexpr int kRead = kSwitchRead;
constexpr int kOff = kSwitchOff;
constexpr int kOn = kSwitchOn;
constexpr int kNotKnown = kSwitchNotKnown;

}  // namespace

TOptionSwitchDialog::TOptionSwitchDialog(const Switch& what, Scheduler& scheduler,
                                         Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgSwitch(new TRadioGroup(what.groupCaption,
                               {QStringLiteral("Disabled"), QStringLiteral("Enabled")})),
      FSwitch(what) {
  setWindowTitle(what.caption);
  rgSwitch->setEnabled(false);
  rgSwitch->onClick = [this] { rgSwitchClick(); };
  Body()->addWidget(rgSwitch);
}

std::vector<TTankDialog::ReplyHook> TOptionSwitchDialog::Reply_Hooks() {
  return {Hook(FSwitch.reply, [this] { cmd_Response(); })};
}

// Until the sensor has answered, the group stays closed: a showing after an earlier one starts
// as the first did.
void TOptionSwitchDialog::Clear_Inputs() {
  rgSwitch->Set_ItemIndex(-1);
  rgSwitch->setEnabled(false);
}

void TOptionSwitchDialog::Reset_Fields() {
  SwitchState = -1;
}

void TOptionSwitchDialog::cmd_Response() {
  // state + 1 relies on the enum order: kQuery goes to kShow and kWrite goes to kCompare.
  // WaitingReply is set only by the two sending steps, so a reply while the group is shown moves
  // nothing.
  if (WaitingReply) Take_Reply(state, state + 1);
}

void TOptionSwitchDialog::Perform_Step() {
  switch (state) {
    case kQuery:
      WaitingReply = true;
      Send(FSwitch.command, kRead);
      Update_Status(0);
      return Keep_Stepping();
    case kShow:
      return Show_Switch();
    case kWrite:
      return Write_Switch();
    case kCompare:
      return Compare_Switch();
    case kDone:
      return Close();
    // kFailed returns without Keep_Stepping, so the dialog rests until Save hands kWrite to
    // Save_Choice again.
    default:  // failed: Save writes again
      return;
  }
}

void TOptionSwitchDialog::Show_Switch() {
  WaitingReply = false;
  RequestCount = 0;
  // Likewise no Keep_Stepping here; the write waits for cmdSaveClick.
  state = kWrite;
  rgSwitch->setEnabled(true);
  const int reported = FHART->Get_CommandStatus();
  if (reported == 0 || reported == 1) {
    rgSwitch->Set_ItemIndex(reported);
    SwitchState = reported;
    Keep_In_Session(reported);
  } else if (reported == kNotKnown) {
    rgSwitch->Set_ItemIndex(-1);
    SwitchState = -1;
  }
  Show_Status(QStringLiteral("Sensor Data Received"));
}

void TOptionSwitchDialog::Write_Switch() {
  WaitingReply = true;
  // Any index but 1 sends off. With nothing selected (-1), kOff is written.
  Requested_rgIndex = rgSwitch->ItemIndex();
  Send(FSwitch.command, Requested_rgIndex == 1 ? kOn : kOff);
  WriteSent = true;
  StatusMessage = 1;
  Update_Status(StatusMessage);
  Keep_Stepping();
}

void TOptionSwitchDialog::Compare_Switch() {
  RequestCount = 0;
  WaitingReply = false;
  // The check uses only the group's current selection, not the reply's data byte. It holds when
  // the operator has not changed the group since the write.
  const bool same = Requested_rgIndex == rgSwitch->ItemIndex();
  Compare_Result(same, kDone, kFailed);
  if (same) Keep_In_Session(Requested_rgIndex);
}

void TOptionSwitchDialog::rgSwitchClick() {
  // Save is enabled only by a change. Clicking back to the read state does not disable it again.
  if (rgSwitch->ItemIndex() != SwitchState) cmdSave->setEnabled(true);
}

void TOptionSwitchDialog::cmdSaveClick() {
  // Save_Choice receives whether the choice equals the state last read.
  Save_Choice(rgSwitch->ItemIndex() == SwitchState, kWrite);
}

// Blanking steps at kStepIntervalMs, and the header gives it an empty opening status.
TfrmBlanking::TfrmBlanking(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TOptionSwitchDialog(
          {131, &THART_Base::On_Command_131_Reply, QStringLiteral("20 mA Blanking "),
           QStringLiteral("20 mA Blanking "), kStepIntervalMs},
          scheduler, prompter, parent),
      rgBlanking(rgSwitch) {}

void TfrmBlanking::Keep_In_Session(int index) {
  // index is 0 or 1 here, coming from Show_Switch or from a confirmed write.
  FHART->Set_20Ma_Blanking(static_cast<std::uint8_t>(index));
}

TfrmButton::TfrmButton(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TOptionSwitchDialog({136, &THART_Base::On_Command_136_Reply, QStringLiteral("Button Control"),
                           QStringLiteral(" Push Button "), kIntervalMs},
                          scheduler, prompter, parent),
      rgButton(rgSwitch) {}

void TfrmButton::Keep_In_Session(int index) {
  // Only index 1 means enabled; 0 means disabled.
  FHART->Set_Button_Enabled(index == 1);
}

}  // namespace tv
