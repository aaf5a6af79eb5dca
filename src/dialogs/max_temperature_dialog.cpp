/*
 * Runs the max-temperature dialog as a state machine stepped by QueryTimer. Each tick of
 * Perform_Step does one step: show the loaded value, send the reset, show the result, wait, read
 * once, show the read value, then close. The command 137 reply hook hands Take_Reply the state it
 * waits in and the state to go to, and only kReset and kShowRead wait for a reply. cmdSaveClick
 * starts the reset by handing kReset to Save_Choice. The wait and display times come from changing
 * the timer interval, which is set back to kStepIntervalMs afterwards.
 */
#include "dialogs/max_temperature_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/number_text.h"

namespace tv {
namespace {

const QString kQuestion = QStringLiteral("Reset the maximum temperature?");

}  // namespace

TfrmReset_Temperature::TfrmReset_Temperature(Scheduler& scheduler, Prompter& prompter,
                                             QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      lblTemperature(new QLabel(QStringLiteral("Max Temperature: "))),
      lblQuestion(new QLabel(kQuestion)) {
  setWindowTitle(QStringLiteral("Max Temperature"));
  // Scales the label's own font size, so 10 pt becomes 12.5 pt.
  QFont larger = lblTemperature->font();
  larger.setPointSizeF(larger.pointSizeF() * 1.25);
  lblTemperature->setFont(larger);
  Body()->addWidget(lblTemperature);
  Body()->addSpacing(6);
  Body()->addWidget(lblQuestion);
  cmdSave->setText(QStringLiteral("Reset"));
  cmdSave->setDefault(true);
}

QString TfrmReset_Temperature::Temperature_Text(float celsius) {
  return QStringLiteral("Max Temperature: ") + FormatDecimals(celsius, 2) + QStringLiteral(" C");
}

std::vector<TTankDialog::ReplyHook> TfrmReset_Temperature::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_137_Reply, [this] { cmd_137_Response(); })};
}

// The reset's reply moves the dialog on; the read's reply shows the value at once. A reply that
// comes later than that (the read is given one second) starts nothing again.
void TfrmReset_Temperature::cmd_137_Response() {
  if (state == kReset) {
    Take_Reply(kReset, kUpdated);
  } else if (state == kShowRead) {
    Take_Reply(kShowRead, kShowRead);
  }
}

void TfrmReset_Temperature::Perform_Step() {
  switch (state) {
    case kShow:
      Show_Status(QStringLiteral(" Sensor Data Received"));
      Show_Temperature();
      // Unlike the later steps, this one returns without Keep_Stepping. The reset begins only from
      // cmdSaveClick.
      state = kReset;
      cmdSave->setEnabled(true);
      return;
    case kReset:
      Show_Status(QStringLiteral(" Resetting Max Temperature"));
      // State stays kReset here; cmd_137_Response moves it to kUpdated when the reply arrives.
      Send(137, 1);
      return Keep_Stepping();
    case kUpdated:
      // Asked and done: the dialog now only shows what the sensor records from here on.
      lblQuestion->setText(QStringLiteral("The maximum temperature has been reset."));
      cmdSave->setEnabled(false);
      Show_Status(QStringLiteral("Sensor Updated"));
      Show_Temperature();
      state = kWait;
      return Keep_Stepping();
    case kWait:
      Show_Status(QStringLiteral("Waiting.... "));
      // The next tick, which is the read, comes kWaitMs (5000 ms) later.
      QueryTimer->setInterval(kWaitMs);
      state = kRead;
      return Keep_Stepping();
    case kRead:
      // Back to the normal pace, so the kShowRead tick follows the read one step interval later.
      QueryTimer->setInterval(kStepIntervalMs);
      Show_Status(QStringLiteral("Querying Sensor"));
      Send(137, 0);
      // State leaves kRead at once, so command 137 with 0 is sent only this one time.
      state = kShowRead;
      return Keep_Stepping();
    case kShowRead:
      // The value shown stays up for kShowMs (4000 ms) before the kDone tick closes the dialog.
      QueryTimer->setInterval(kShowMs);
      Show_Status(QStringLiteral("Sensor Data Received"));
      Show_Temperature();
      state = kDone;
      return Keep_Stepping();
    default:  // done
      // Restored before closing, so a later showing starts at the normal step interval.
      QueryTimer->setInterval(kStepIntervalMs);
      return Close();
  }
}

void TfrmReset_Temperature::Clear_Inputs() {
  // Only the question needs restoring; kShow rewrites lblTemperature from the session.
  lblQuestion->setText(kQuestion);
}

void TfrmReset_Temperature::Show_Temperature() {
  lblTemperature->setText(Temperature_Text(FHART->Get_Ultrasonic_Max_Temperature()));
}

void TfrmReset_Temperature::cmdSaveClick() {
  // The reset steps run at the normal interval, whatever interval the timer was left at.
  QueryTimer->setInterval(kStepIntervalMs);
  Save_Choice(false, kReset);
}

}  // namespace tv
