#include "dialogs/loe_alarm_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/leave_watch.h"
#include "widgets/number_field.h"

namespace tv {
namespace {

// A radar of software revision 2 or later drives 3.8 mA as its low alarm current.
constexpr int kRadar = 1;
constexpr int kLowCurrentRevision = 2;

const QString kWritingCurrent = QStringLiteral("Writing Loss of Echo Current");
const QString kWritingTime = QStringLiteral("Writing Loss of Echo Time");

}  // namespace

TfrmLOE_Alarm::TfrmLOE_Alarm(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      Label2(new QLabel(QStringLiteral(" Select loss of echo current "))),
      rb3mA(new QRadioButton(QStringLiteral("3.5 mA"))),
      rb22mA(new QRadioButton(QStringLiteral("22 mA"))),
      rbNoAlarm(new QRadioButton(QStringLiteral("No Alarm"))),
      Label1(new QLabel),
      edLOE_Time(new NumberField(QStringLiteral("Loss of echo time"), 0, 2)),
      FCurrents(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("Loss of echo alarm settings"));
  Body()->addWidget(Label2);
  auto* currents = new QVBoxLayout;
  currents->setContentsMargins(16, 0, 0, 0);
  for (QRadioButton* b : {rb3mA, rb22mA, rbNoAlarm}) {
    FCurrents->addButton(b);
    currents->addWidget(b);
  }
  Body()->addLayout(currents);
  Body()->addSpacing(6);
  Body()->addWidget(Label1);

  // Enter saves without leaving the edit: a time typed is a change all the same.
  connect(edLOE_Time, &QLineEdit::textEdited, this, [this] { TimeChange = true; });
  auto* time = new QHBoxLayout;
  time->setContentsMargins(16, 0, 0, 0);
  time->addWidget(edLOE_Time);
  time->addStretch(1);
  Body()->addLayout(time);

  cmdSave->setDefault(true);
  connect(rb3mA, &QRadioButton::clicked, this, [this] { rb3mAClick(); });
  connect(rb22mA, &QRadioButton::clicked, this, [this] { rb22mAClick(); });
  connect(rbNoAlarm, &QRadioButton::clicked, this, [this] { rbNoAlarmClick(); });
  On_Leaving(edLOE_Time, cmdCancel, [this] { edLOE_TimeExit(); });
}

std::optional<int> TfrmLOE_Alarm::Reported_Minutes(std::uint8_t LOE_Time) {
  return LoeReportedMinutes(LOE_Time);
}

int TfrmLOE_Alarm::Minutes(std::uint8_t LOE_Time) {
  return Reported_Minutes(LOE_Time).value_or(0);
}

std::vector<TTankDialog::ReplyHook> TfrmLOE_Alarm::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_127_Reply, [this] { cmd_127_Response(); }),
          Hook(&THART_Base::On_Command_129_Reply, [this] { cmd_129_Response(); })};
}

// The captions that depend on the sensor, and nothing shown until the first tick.
void TfrmLOE_Alarm::Clear_Inputs() {
  const bool lowIs38 = FHART->Get_SensorTechnology() == kRadar &&
                       FHART->Get_SoftwareRevision() >= kLowCurrentRevision;
  rb3mA->setText(lowIs38 ? QStringLiteral("3.8 mA") : QStringLiteral("3.5 mA"));
  Label1->setText(QStringLiteral("Enter loss of echo time in range 0 to ") +
                  QString::number(FHART->Get_LOE_Time_Max()) + QStringLiteral(" (minutes)"));
  Check(nullptr);
  edLOE_Time->clear();
  edLOE_Time->setEnabled(false);
}

void TfrmLOE_Alarm::Reset_Fields() {
  FLOE_Time_Max = FHART->Get_LOE_Time_Max();
  RadioGroupChange = false;
  TimeChange = false;
}

void TfrmLOE_Alarm::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Alarm();
    case kWrite:
      return Write_Alarm();
    case kUpdated:
      return Succeed(kDone, QStringLiteral("Sensor Updated"));
    case kDone:
      return Close();
    default:  // waiting for the operator
      return;
  }
}

void TfrmLOE_Alarm::Show_Alarm() {
  FLOE_Time = FHART->Get_LOE_Time();
  FLOE_minutes = static_cast<std::uint8_t>(Minutes(FLOE_Time));
  FLOE_mA = FHART->Get_LOE_mA();
  edLOE_Time->setEnabled(true);
  const QString minutes = QString::number(FLOE_minutes);
  if (FLOE_mA == kLOE_22mA) {
    Check(rb22mA);
    edLOE_Time->setText(minutes);
  } else if (FLOE_mA == kLOE_Low) {
    Check(rb3mA);
    edLOE_Time->setText(minutes);
  } else if (LoeNoAlarm(FLOE_mA)) {
    Check(rbNoAlarm);
    edLOE_Time->setText(QStringLiteral("0"));
    edLOE_Time->setEnabled(false);
  } else {
    Check(nullptr);
  }
  RadioGroupChange = false;
  TimeChange = false;
  Show_Status(QStringLiteral("Sensor Data Received"));
  cmdSave->setEnabled(true);
  state = kWaiting;
}

// The current first, then the time; each is sent again every interval until its reply confirms
// it.
void TfrmLOE_Alarm::Write_Alarm() {
  if (RadioGroupChange) {
    Show_Status(kWritingCurrent);
    Send(127, FLOE_mA);
  } else if (TimeChange) {
    Show_Status(kWritingTime);
    Send(129, FLOE_minutes);
  } else {
    return;
  }
  Keep_Stepping();
}

// A reply that differs leaves the write to go out again; the status line keeps saying what is
// being written rather than the reply's "Success".
void TfrmLOE_Alarm::cmd_127_Response() {
  if (state != kWrite || !RadioGroupChange) return;
  if (!LoeSameCurrent(FHART->Get_LOE_mA(), FLOE_mA)) return Show_Status(kWritingCurrent);
  RadioGroupChange = false;
  Take_Reply(kWrite, TimeChange ? kWrite : kUpdated);
}

// A radar reports the minutes written in its own counts: the reply is read through the minutes
// table, or a radar would be written again for ever. A code the table does not list stands for
// no minutes at all, not for 0.
void TfrmLOE_Alarm::cmd_129_Response() {
  if (state != kWrite || !TimeChange) return;
  if (Reported_Minutes(FHART->Get_LOE_Time()) != FLOE_minutes) return Show_Status(kWritingTime);
  Take_Reply(kWrite, kUpdated);
}

void TfrmLOE_Alarm::cmdSaveClick() {
  if (!Is_Bound()) return;
  StatusError = false;
  if (!RadioGroupChange && !TimeChange) return Close();
  // Enter saves without leaving the edit, so the time is checked here as well, and an alarm
  // current without a time gets the question leaving the edit would have asked.
  if (TimeChange && (!Time_In_Range() || !No_Time_Confirmed())) return;
  FLOE_minutes = static_cast<std::uint8_t>(Edit_Minutes());
  FLOE_Time = FLOE_minutes;
  FLOE_mA = Checked_Code(FLOE_mA);
  QueryTimer->setEnabled(false);
  Start_Step(kWrite);
}

void TfrmLOE_Alarm::rbNoAlarmClick() {
  RadioGroupChange = true;
  TimeChange = true;
  edLOE_Time->setText(QStringLiteral("0"));
  edLOE_Time->setEnabled(false);
}

void TfrmLOE_Alarm::rb3mAClick() {
  Current_Clicked();
}

void TfrmLOE_Alarm::rb22mAClick() {
  Current_Clicked();
}

// An alarm current needs a delay of at least a minute.
void TfrmLOE_Alarm::Current_Clicked() {
  RadioGroupChange = true;
  edLOE_Time->setEnabled(true);
  if (Edit_Minutes() < 1) {
    edLOE_Time->setText(QStringLiteral("1"));
    TimeChange = true;
  }
}

void TfrmLOE_Alarm::edLOE_TimeExit() {
  if (state == kShow) return;
  TimeChange = true;
  if (Time_In_Range()) No_Time_Confirmed();
}

// A time of 0 with an alarm current: the operator chooses No Alarm, or goes back to
// the time. False while the time still has to be given.
bool TfrmLOE_Alarm::No_Time_Confirmed() {
  if (Edit_Minutes() != 0 || rbNoAlarm->isChecked()) return true;
  if (Confirm_Box(QStringLiteral("A loss of echo time of 0 is the same as selecting No Alarm.\r"
                                 "Would you like to change loss of echo current to No Alarm?"))) {
    Check(rbNoAlarm);
    rbNoAlarmClick();
    return true;
  }
  Refocus_Time();
  return false;
}

// An emptied edit is no time (it once meant 0 minutes: no alarm); the field says so itself.
bool TfrmLOE_Alarm::Time_In_Range() {
  const auto minutes = edLOE_Time->Take(Get_Prompter());
  if (!minutes) return false;
  if (*minutes <= FLOE_Time_Max) return true;
  Error_Box(Range_Text());
  Refocus_Time();
  return false;
}

QString TfrmLOE_Alarm::Range_Text() const {
  return QStringLiteral("Loss of echo time must be in range 0 to ") +
         QString::number(FLOE_Time_Max);
}

void TfrmLOE_Alarm::Refocus_Time() {
  edLOE_Time->setFocus();
  edLOE_Time->selectAll();
}

int TfrmLOE_Alarm::Edit_Minutes() const {
  return static_cast<int>(edLOE_Time->Value().value_or(0));
}

std::uint8_t TfrmLOE_Alarm::Checked_Code(std::uint8_t otherwise) const {
  if (rbNoAlarm->isChecked()) return kLOE_NoAlarm;
  if (rb3mA->isChecked()) return kLOE_Low;
  if (rb22mA->isChecked()) return kLOE_22mA;
  return otherwise;
}

void TfrmLOE_Alarm::Check(QRadioButton* button) {
  if (button != nullptr) {
    button->setChecked(true);
    return;
  }
  // No selection: the group has to let go of its checked button first.
  FCurrents->setExclusive(false);
  for (QAbstractButton* b : FCurrents->buttons())
    b->setChecked(false);
  FCurrents->setExclusive(true);
}

}  // namespace tv
