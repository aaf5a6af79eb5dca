/*
 * Shows the sensor's low-dielectric filter as an OFF/ON choice and, on Save, writes it with
 * command 47 and reads it back with command 15. The steps run through state: kShow displays the
 * code read, kWrite sends the operator's choice, the command 47 reply moves to kVerify, kVerify
 * requests the readback, kCompare reports whether it matches, and kFlatTop then reads the flat-top
 * filter with command 147 unless the sensor closes first. LowDielectic holds the last code read or
 * written; the radio index is compared with it to decide whether Save has anything to write.
 */
#include "dialogs/low_dielectric_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "hart/sensor_writes.h"
#include "widgets/radio_group.h"

namespace tv {
namespace {

constexpr int kOff = 0;
constexpr int kOn = kLowDielectricOn;
// No radio index equals this, so before a read any click enables Save.
constexpr int kNotRead = 99;
constexpr int kFlatTopRevision = 2;
const QString kFromDevice = QStringLiteral("Waiting for reply from device.");
const QString kFromSensor = QStringLiteral("Waiting for reply from Sensor.");

}  // namespace

TfrmLowDielectric::TfrmLowDielectric(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      rgLowDielectic(new TRadioGroup(QStringLiteral(" Low Dielectric Filter State "),
                                     {QStringLiteral("OFF"), QStringLiteral("ON")})) {
  setWindowTitle(QStringLiteral("Set Low Dielectric"));
  rgLowDielectic->onClick = [this] { rgLowDielecticClick(); };
  Body()->addWidget(rgLowDielectic);
  cmdSave->setDefault(true);
}

std::vector<TTankDialog::ReplyHook> TfrmLowDielectric::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_47_Reply, [this] { cmd_47_Response(); }),
          Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); }),
          Hook(&THART_Base::On_Command_147_Reply, [this] { cmd_147_Response(); })};
}

void TfrmLowDielectric::Clear_Inputs() {
  // No item is checked until the sensor's value is read.
  rgLowDielectic->Set_ItemIndex(-1);
}

void TfrmLowDielectric::Reset_Fields() {
  LowDielectic = kNotRead;
}

void TfrmLowDielectric::cmd_47_Response() {
  if (state != kWrite) return;
  Show_Status(QStringLiteral("Write Successful"));
  // Only a reply during the write step counts; it moves on to verifying the saved value.
  Take_Reply(kWrite, kVerify);
}

void TfrmLowDielectric::Perform_Step() {
  switch (state) {
    case kShow: {
      Show_Status(QStringLiteral("Sensor Data Received"));
      const int item = Read_Filter();
      // A code other than off or on leaves the selection as it was.
      if (item >= 0) rgLowDielectic->Set_ItemIndex(item);
      return;
    }
    case kWrite:
      return Write_Filter();
    case kVerify:
      Send(15);
      Update_Status_One_Dot(QStringLiteral("Verifying Sensor"), kFromSensor);
      return Keep_Stepping();
    case kCompare:
      return Compare_Filter();
    case kFlatTop:
      // A radar before software revision 2 has no flat-top filter to read.
      if (FHART->Get_SoftwareRevision() < kFlatTopRevision) return Close();
      // The failure, if any, stays marked while the filter is read.
      lblStatus->setText(QStringLiteral("Getting Flat Tank Filter Settings"));
      Send(147, 0);
      return Keep_Stepping();
    default:  // done
      return Close();
  }
}

int TfrmLowDielectric::Read_Filter() {
  LowDielectic = FHART->Get_LowDielectric();
  // The on code is shown as item 1; any code but 0 or 1 after that gives -1.
  if (LowDielectic == kOn) LowDielectic = 1;
  return LowDielectic == 0 || LowDielectic == 1 ? LowDielectic : -1;
}

void TfrmLowDielectric::Write_Filter() {
  Requested_rgIndex = rgLowDielectic->ItemIndex();
  // Any index but 1, including none checked, writes off.
  LowDielectic = Requested_rgIndex == 1 ? kOn : kOff;
  Send(47, LowDielectic);
  WriteSent = true;
  Update_Status_One_Dot(QStringLiteral("Updating Sensor"), kFromDevice);
  Keep_Stepping();
}

// Only a code that names the item written confirms it: one that is neither off nor on leaves the
// operator's choice on the screen but is no confirmation.
void TfrmLowDielectric::Compare_Filter() {
  RequestCount = 0;
  const int item = Read_Filter();
  if (item >= 0) rgLowDielectic->Set_ItemIndex(item);
  if (item == Requested_rgIndex) {
    Show_Status(QStringLiteral("Data Saved"));
  } else {
    Show_Error_Background(QStringLiteral("Error Saving Data"));
  }
  // Whether saved or not, the flat-top step follows.
  state = kFlatTop;
  Keep_Stepping();
}

void TfrmLowDielectric::rgLowDielecticClick() {
  // Only a click that differs from the value held enables Save; nothing here disables it again.
  if (rgLowDielectic->ItemIndex() != LowDielectic) cmdSave->setEnabled(true);
}

void TfrmLowDielectric::cmdSaveClick() {
  Save_Choice(rgLowDielectic->ItemIndex() == LowDielectic, kWrite);
}

}  // namespace tv
