/*
 * Lets the operator put the sensor's loop back to signalling, or fix its current at 4 to 22 mA
 * until the next reboot or permanently, and sends the matching command. Perform_Step follows the
 * step number in state: open or query (kQuery), show the reply (kShow), write (kWrite), report
 * success (kUpdated), close (kDone). Reply hooks move kQuery to kShow and kWrite to kUpdated
 * through Take_Reply. Save keeps the chosen mode in FMode and starts the write step, and the two
 * change flags decide whether anything is sent at all.
 */
#include "dialogs/fixed_current_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/number_field.h"
#include "widgets/number_text.h"

namespace tv {
namespace {

// Inclusive bounds checked by Current_Valid for either fixed mode.
constexpr double kLowestMa = 4.0;
constexpr double kHighestMa = 22.0;
// Microamperes.
constexpr int kCurrentDecimals = 3;
// The operation byte of command 140: ask, or fix for good.
constexpr int kAsk = 0;
constexpr int kFixForGood = 1;
// The loop-mode byte that command 6 sends with the polling address to turn signalling back on.
constexpr int kLoopSignaling = 1;

// The fixed-current states a sensor reports with command 140.
constexpr int kStatePermanent = 0;
constexpr int kStateSignaling = 1;
constexpr int kStateUntilReboot = 2;
constexpr int kStateParked = 4;

}  // namespace

TfrmFixed_Current::TfrmFixed_Current(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      Label2(new QLabel(QStringLiteral("Set the loop current to a fixed value."))),
      rgFixedCurrentMode(new QGroupBox(QStringLiteral(" Loop Current Mode "))),
      Label1(new QLabel(QStringLiteral("Fixed Current (mA)"))),
      edFixed_Current(new NumberField(QStringLiteral("Fixed Current"), kCurrentDecimals, 5)),
      Label6(new QLabel(QStringLiteral("(4.0 to 22.0 mA)"))),
      FModes(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("Fixed Current Operation"));
  Body()->addWidget(Label2);
  auto* items = new QVBoxLayout(rgFixedCurrentMode);
  // Button ids run 0, 1, 2 in the order of the texts, the same as kSignaling, kUntilReboot and
  // kPermanent, so checkedId gives a Mode directly.
  int id = kSignaling;
  for (const char* text :
       {"Signaling Enabled", "Current Fixed - until next reboot", "Current Fixed - permanent"}) {
    auto* b = new QRadioButton(QString::fromLatin1(text));
    FModes->addButton(b, id++);
    items->addWidget(b);
  }
  Body()->addWidget(rgFixedCurrentMode);

  edFixed_Current->setText(QStringLiteral("0"));
  // textEdited is emitted only for typing, not for setText from the code, so the flag marks
  // operator edits alone.
  connect(edFixed_Current, &QLineEdit::textEdited, this, [this] { FixedCurrentChange = true; });
  auto* current = new QHBoxLayout;
  current->addWidget(Label1);
  current->addWidget(edFixed_Current);
  current->addWidget(Label6);
  current->addStretch(1);
  Body()->addLayout(current);

  cmdSave->setDefault(true);
  // idClicked follows clicks only; Select_Mode's setChecked does not raise it, so showing the
  // sensor's state never counts as a change.
  connect(FModes, &QButtonGroup::idClicked, this, [this] { rgFixedCurrentModeClick(); });
}

std::vector<TTankDialog::ReplyHook> TfrmFixed_Current::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_6_Reply, [this] { cmd_6_Response(); }),
          Hook(&THART_Base::On_Command_40_Reply, [this] { cmd_40_Response(); }),
          Hook(&THART_Base::On_Command_140_Reply, [this] { cmd_140_Response(); })};
}

void TfrmFixed_Current::Clear_Inputs() {
  // Signalling stays selected and the group disabled until the sensor's state is known.
  Select_Mode(kSignaling);
  rgFixedCurrentMode->setEnabled(false);
}

void TfrmFixed_Current::Reset_Fields() {
  // With both flags cleared, a Save with nothing touched only closes.
  RadioGroupChange = false;
  FixedCurrentChange = false;
}

int TfrmFixed_Current::Selected_Mode() const {
  return FModes->checkedId();
}

void TfrmFixed_Current::Select_Mode(int mode) {
  if (QAbstractButton* b = FModes->button(mode)) b->setChecked(true);
}

void TfrmFixed_Current::Perform_Step() {
  switch (state) {
    case kQuery:
      return Open_Or_Query();
    case kShow:
      return Show_Fixed_State();
    case kWrite:
      return Write_Mode();
    case kUpdated:
      return Succeed(kDone, QStringLiteral("Sensor Updated"));
    case kDone:
      return Close();
    default:
      return;
  }
}

// A signalling sensor opens as it is; any other is asked what its current does.
void TfrmFixed_Current::Open_Or_Query() {
  RadioGroupChange = false;
  if (FHART->Get_Loop_Current() != 0) {
    // Signalling has no fixed value, so the edit shows 0.0.
    edFixed_Current->setText(QStringLiteral("0.0"));
    Select_Mode(kSignaling);
    rgFixedCurrentMode->setEnabled(true);
    cmdSave->setEnabled(true);
    Show_Status(QStringLiteral(" Sensor Data Received"));
    state = kShow;
    return;
  }
  // A sensor not signalling is asked its fixed-current state with command 140; its reply moves the
  // dialog to kShow.
  Send(140, kAsk, 0);
  Show_Status(QStringLiteral(" Querying Sensor"));
  Keep_Stepping();
}

void TfrmFixed_Current::Show_Fixed_State() {
  Show_Status(QStringLiteral(" Sensor Data Received"));
  cmdSave->setEnabled(true);
  rgFixedCurrentMode->setEnabled(true);
  // The current the loop carries now, with two decimals, is offered as the fixed value.
  const QString present = FormatDecimals(FHART->Get_PV_Current(), 2);
  switch (FHART->Get_Fixed_Current_State()) {
    case kStatePermanent:
    // A parked sensor (state 4) is shown as fixed permanently, like state 0.
    case kStateParked:
      Select_Mode(kPermanent);
      edFixed_Current->setText(present);
      break;
    case kStateSignaling:
      Select_Mode(kSignaling);
      edFixed_Current->setText(QStringLiteral("0.0"));
      break;
    case kStateUntilReboot:
      Select_Mode(kUntilReboot);
      edFixed_Current->setText(present);
      break;
    // An unknown state leaves the selection and the edit as they were.
    default:
      break;
  }
}

void TfrmFixed_Current::Write_Mode() {
  // FMode, not the selection, so a step run again sends Save's choice even if the operator clicks
  // another item meanwhile.
  switch (FMode) {
    case kSignaling:
      // Command 6 with the sensor's own polling address, so only the loop byte changes.
      Send_Loop_And_Address(FHART->Get_PollingAddress(), kLoopSignaling);
      Show_Status(QStringLiteral(" Enabling Loop Current"));
      break;
    case kUntilReboot:
      Send(40, 0, Fixed_Current_Value);
      Show_Status(QStringLiteral(" Writing Fixed Current"));
      break;
    // kPermanent lands here: command 140 with the fix-for-good operation and the current in mA.
    default:
      Send(140, kFixForGood, Fixed_Current_Value);
      Show_Status(QStringLiteral(" Writing Fixed Current"));
      break;
  }
  Keep_Stepping();
}

// The answer to the query shows the sensor's state; the answer to a write confirms it. A late
// answer to a query resent while the operator decides starts nothing.
void TfrmFixed_Current::cmd_140_Response() {
  if (state == kQuery) return Take_Reply(kQuery, kShow);
  Take_Reply(kWrite, kUpdated);
}

void TfrmFixed_Current::cmdSaveClick() {
  // No session bound: Save does nothing.
  if (!Is_Bound()) return;
  StatusError = false;
  const int mode = Selected_Mode();
  // Signalling needs no current, so only a fixed mode has its edit checked; a bad value stops the
  // Save with the edit selected.
  if (mode != kSignaling && !Current_Valid()) return;
  // The check above runs first, so a fixed mode must show a valid current even when nothing
  // changed and the dialog just closes.
  if (!FixedCurrentChange && !RadioGroupChange) return Close();
  FMode = mode;
  QueryTimer->setEnabled(false);
  Start_Step(kWrite);
}

bool TfrmFixed_Current::Current_Valid() {
  // An empty result from Take ends the check without a message of its own here.
  const auto value = edFixed_Current->Take(Get_Prompter());
  if (!value) return false;
  // Inclusive: 4.0 and 22.0 pass, 3.999 and 22.001 are refused.
  if (*value < kLowestMa || *value > kHighestMa) {
    Error_Box(QStringLiteral("Current must be 4.0 to 22.0 mA"));
    edFixed_Current->selectAll();
    edFixed_Current->setFocus();
    return false;
  }
  // Kept as a float for the writes of commands 40 and 140.
  Fixed_Current_Value = static_cast<float>(*value);
  return true;
}

void TfrmFixed_Current::rgFixedCurrentModeClick() {
  RadioGroupChange = true;
}

}  // namespace tv
