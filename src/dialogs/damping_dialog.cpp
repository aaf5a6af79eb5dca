/*
 * Shows the damping the sensor reports and writes a new one. Each tick runs the step in `state`.
 * kShow fills the checkbox and field from the HART object's damping value. kWrite checks the entry
 * and sends command 34. kVerify reads the value back with command 15, and kCompare sets kDone
 * (which closes the dialog) or kFailed. The replies to 34 and 15 move the steps on through
 * Take_Reply. Save first checks whether the entry still matches what kShow displayed.
 */
#include "dialogs/damping_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "hart/sensor_writes.h"
#include "widgets/number_field.h"

namespace tv {
namespace {

constexpr int kMinDamping = kMinDampingSeconds;
constexpr int kMaxDamping = 255;
// The value sent when the box is unchecked; kShow treats any reading below kMinDamping as off.
constexpr int kDampingOff = kDampingOffSeconds;

// Truncates toward zero, so a reading of 10.7 s is shown and compared as 10.
int Whole_Seconds(float seconds) {
  return static_cast<int>(std::trunc(seconds));
}

}  // namespace

TfrmDamping::TfrmDamping(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      cbDamping_Enabled(new QCheckBox(QStringLiteral("Damping Enabled      "))),
      edDamping(new NumberField(QStringLiteral("Damping"), 0, 3)) {
  setWindowTitle(QStringLiteral(" Damping"));
  Body()->addWidget(new QLabel(QStringLiteral("Enter a damping factor in the range of 2 to 255")));

  // Right-to-left puts the box after its text, beside the field's label column.
  cbDamping_Enabled->setLayoutDirection(Qt::RightToLeft);
  auto* grid = new QGridLayout;
  grid->addWidget(cbDamping_Enabled, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
  grid->addWidget(new QLabel(QStringLiteral("Damping")), 1, 0);
  grid->addWidget(edDamping, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  Body()->addLayout(grid);

  cmdSave->setDefault(true);
  connect(cbDamping_Enabled, &QCheckBox::clicked, this, [this] { cbDamping_EnabledClick(); });
}

std::vector<TTankDialog::ReplyHook> TfrmDamping::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_34_Reply, [this] { cmd_34_Response(); }),
          Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); })};
}

void TfrmDamping::Reset_Fields() {
  FDamping = 0;
}

void TfrmDamping::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Damping();
    case kWrite:
      return Write_Damping();
    case kVerify:
      RequestCount = 0;
      Send(15);
      Update_Status(3);
      return Keep_Stepping();
    case kCompare:
      return Compare_Damping();
    case kDone:
      return Close();
    // kFailed waits here; the next write starts only from Save.
    default:  // failed: Save writes again
      return;
  }
}

void TfrmDamping::Show_Damping() {
  WaitingReply = false;
  QueryTimer->setInterval(kStepIntervalMs);
  Show_Status(QStringLiteral("Sensor Data Received"));
  FDamping = Whole_Seconds(FHART->Get_DampingValue());
  FDamping_Shown = FDamping;
  edDamping->setText(QString::number(FDamping));
  // A sensor reading of kDampingOff, or anything below kMinDamping, shows the box unchecked.
  const bool enabled = FDamping >= kMinDamping;
  cbDamping_Enabled->setChecked(enabled);
  // Keeps the field's enabled state in line with the box; when checked, FDamping is already at
  // least kMinDamping, so the field text stays as read.
  cbDamping_EnabledClick();
  if (enabled) {
    edDamping->setFocus();
  } else {
    cbDamping_Enabled->setFocus();
  }
  // Saved for cmdSaveClick, which compares it with the box's state at Save time.
  FDamping_enabled = cbDamping_Enabled->isChecked();
  cmdSave->setEnabled(true);
}

void TfrmDamping::Write_Damping() {
  if (cbDamping_Enabled->isChecked()) {
    const auto seconds = edDamping->Take(Get_Prompter());
    if (!seconds) return;
    // An out-of-range entry such as 300 is refused before anything is sent; the field is selected
    // so it can be retyped.
    if (*seconds < kMinDamping || *seconds > kMaxDamping) {
      Error_Box(QStringLiteral("Enter a damping factor in range 2 to 255"));
      edDamping->setFocus();
      edDamping->selectAll();
      return;
    }
    FDamping = static_cast<int>(*seconds);
  } else {
    FDamping = kDampingOff;
  }
  // Command 34 takes the seconds as a float, so 30 goes out as 30.0.
  FDamping_Float = static_cast<float>(FDamping);
  Send(34, 0, FDamping_Float);
  WriteSent = true;
  Update_Status(2);
  Keep_Stepping();
}

void TfrmDamping::Compare_Damping() {
  RequestCount = 0;
  // Both sides are whole seconds: a write of 30 and a read-back of 30.4 still match and lead to
  // kDone.
  Compare_Result(Whole_Seconds(FHART->Get_DampingValue()) == FDamping, kDone, kFailed);
}

void TfrmDamping::cbDamping_EnabledClick() {
  if (cbDamping_Enabled->isChecked()) {
    // Checks FDamping, not the field, so after damping was off the field starts at kMinDamping
    // rather than at the off value.
    if (FDamping == kDampingOff) edDamping->setText(QString::number(kMinDamping));
    edDamping->setEnabled(true);
  } else {
    edDamping->setEnabled(false);
  }
}

void TfrmDamping::cmdSaveClick() {
  // An empty or too-large entry gives -1 from Entered, which never equals the shown seconds, so it
  // counts as a change.
  Save_Choice(Entered() == FDamping_Shown && cbDamping_Enabled->isChecked() == FDamping_enabled,
              kWrite);
}

int TfrmDamping::Entered() const {
  const auto seconds = edDamping->Value();
  // For example "40" gives 40, "300" gives -1, and an empty field gives -1.
  return seconds && *seconds <= kMaxDamping ? static_cast<int>(*seconds) : -1;
}

}  // namespace tv
