/*
 * Shows the radar's antenna extension code in a radio group and writes a new choice to the sensor.
 * Perform_Step runs one step per state: kShow reads the session's code into the group, kWrite
 * sends command 130 with the chosen item, kVerify sends command 125, and kCompare reads the code
 * again and checks it against the item requested. The reply hooks give Take_Reply the step being
 * answered and the step that follows it. Antenna holds the last code read or written, and the
 * click and Save handlers test the selected item against it.
 */
#include "dialogs/antenna_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/radio_group.h"

namespace tv {

TfrmAntenna::TfrmAntenna(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgAntennaExtension(
          new TRadioGroup(QStringLiteral(" Antenna Extension "),
                          {QStringLiteral("No Extension"), QStringLiteral("6 inch extension"),
                           QStringLiteral("8 inch extension")})) {
  setWindowTitle(QStringLiteral("Antenna Extension"));
  // Save is enabled only when the clicked item differs from the code held in Antenna; clicking
  // back to the same item does not disable it again.
  rgAntennaExtension->onClick = [this] { rgAntennaExtensionClick(); };
  Body()->addWidget(rgAntennaExtension);
  cmdSave->setDefault(true);
}

std::vector<TTankDialog::ReplyHook> TfrmAntenna::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_130_Reply, [this] { cmd_130_Response(); }),
          Hook(&THART_Base::On_Command_125_Reply, [this] { cmd_125_Response(); })};
}

void TfrmAntenna::Clear_Inputs() {
  rgAntennaExtension->Set_ItemIndex(-1);
}

void TfrmAntenna::Reset_Fields() {
  Antenna = -1;
}

void TfrmAntenna::Perform_Step() {
  switch (state) {
    case kShow:
      WaitingReply = false;
      Show_Status(QStringLiteral("Sensor Data Received"));
      return Read_Antenna();
    case kWrite:
      Antenna = rgAntennaExtension->ItemIndex();
      // The request is kept apart because kCompare's Read_Antenna overwrites Antenna with the code
      // the sensor reports.
      Requested_rgIndex = Antenna;
      Send(130, Requested_rgIndex);
      WriteSent = true;
      Update_Status(2);
      return Keep_Stepping();
    case kVerify:
      RequestCount = 0;
      Send(125);
      Update_Status(3);
      return Keep_Stepping();
    case kCompare:
      RequestCount = 0;
      Read_Antenna();
      // When the item sent equals the code read back, the machine goes to kDone, which closes the
      // dialog; otherwise it goes to kFailed.
      return Compare_Result(Requested_rgIndex == Antenna, kDone, kFailed);
    case kDone:
      return Close();
    default:  // failed: Save writes again
      return;
  }
}

void TfrmAntenna::Read_Antenna() {
  Antenna = FHART->Get_Antenna();
  // Antenna keeps the raw code. A code of 5 shows as item 0, yet the click check still sees item 0
  // as a change from 5.
  rgAntennaExtension->Set_ItemIndex(Antenna == 1 || Antenna == 2 ? Antenna : 0);
}

void TfrmAntenna::rgAntennaExtensionClick() {
  if (rgAntennaExtension->ItemIndex() != Antenna) cmdSave->setEnabled(true);
}

void TfrmAntenna::cmdSaveClick() {
  Save_Choice(rgAntennaExtension->ItemIndex() == Antenna, kWrite);
}

}  // namespace tv
