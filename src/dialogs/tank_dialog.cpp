/*
 * Base of the tank settings dialogs. While bound, it puts its own handlers into the device
 * session's reply events and the channel's lamp events, keeping what they held; Unhook puts every
 * kept handler back on closing, on rebinding and on destruction. A step timer that switches itself
 * off at each firing runs the derived dialog's Perform_Step. Reply handlers move `state` through
 * Take_Reply and run the next step at once. Keep_Stepping re-arms the timer, so an unanswered send
 * is repeated each interval. An error status from the session halts stepping until a status
 * without error arrives.
 */
#include "dialogs/tank_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/communication_base.h"
#include "hart/sensor_writes.h"
#include "tank/tank_controller.h"
#include "widgets/latin1_text.h"
#include "widgets/number_text.h"
#include "widgets/prompter.h"
#include "widgets/status_lamp.h"
#include "widgets/tank_title.h"

namespace tv {
namespace {

// A lamp with its caption on the right.
QHBoxLayout* Labelled(StatusLamp* lamp, const QString& caption) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(lamp);
  row->addWidget(new QLabel(caption));
  return row;
}

}  // namespace

TTankDialog::TTankDialog(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      lblStatus(new QLabel(QStringLiteral("unknown"))),
      Send_LED(new StatusLamp(StatusLamp::Green(), StatusLamp::Grey())),
      RX_LED(new StatusLamp(StatusLamp::Green(), StatusLamp::Grey())),
      cmdSave(new QPushButton(QStringLiteral("Save"))),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"))),
      QueryTimer(scheduler.createTimer()),
      FScheduler(scheduler),
      FPrompter(prompter) {
  setModal(true);
  QueryTimer->setInterval(kStepIntervalMs);
  // Each firing runs one step, because QueryTimerTimer switches the timer off first; a step that
  // must be repeated calls Keep_Stepping.
  QueryTimer->setOnTimer([this] { QueryTimerTimer(); });

  auto* main = new QVBoxLayout(this);
  FBody = new QVBoxLayout;
  main->addLayout(FBody);

  auto* status = new QHBoxLayout;
  status->addLayout(Labelled(Send_LED, QStringLiteral("Send")));
  status->addSpacing(8);
  status->addLayout(Labelled(RX_LED, QStringLiteral("Receive")));
  status->addSpacing(12);
  status->addWidget(new QLabel(QStringLiteral("Status:")));
  lblStatus->setMinimumWidth(220);
  status->addWidget(lblStatus, 1);
  main->addSpacing(6);
  main->addLayout(status);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Neither button becomes the dialog's default, so Enter in an input presses neither Save nor
  // Cancel.
  for (QPushButton* b : {cmdSave, cmdCancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  main->addLayout(buttons);

  // Save stays off from binding until a step has shown the sensor's data and enables it.
  cmdSave->setEnabled(false);
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSaveClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
}

TTankDialog::~TTankDialog() {
  // Destroying a dialog that is still bound gives every event back too.
  Unhook();
}

void TTankDialog::Bind(TankController& ATankFrame) {
  THART_Base& hart = ATankFrame.Get_HART();
  Bind_Session(hart, hart.Get_Comm_Channel(), &ATankFrame);
}

void TTankDialog::Bind(THART_Base& AHART) {
  Bind_Session(AHART, AHART.Get_Comm_Channel(), nullptr);
}

void TTankDialog::Bind(THART_Base& AHART, TCommunication_Base& AComm_Channel) {
  Bind_Session(AHART, &AComm_Channel, nullptr);
}

int TTankDialog::ShowModal(TankController& ATankFrame, const Runner& run) {
  Bind(ATankFrame);
  // A runner given by a test replaces exec(); either way the dialog's result is returned.
  return run ? run(*this) : exec();
}

int TTankDialog::ShowModal(THART_Base& AHART, const Runner& run) {
  Bind(AHART);
  return run ? run(*this) : exec();
}

void TTankDialog::Bind_Session(THART_Base& AHART, TCommunication_Base* AComm,
                               TankController* ATankFrame) {
  // Unhooking first means rebinding restores the earlier session's handlers before taking the new
  // ones. setResult(0) clears the last showing's result.
  Unhook();
  setResult(0);
  FTankFrame = ATankFrame;
  // 1, 2: the session's replies and the channel's lamps come to the dialog.
  FHART = &AHART;
  Hook_Session();
  FComm = AComm;
  Hook_Channel();
  // 3: the status line, Save and the inputs.
  Send_LED->setLit(false);
  RX_LED->setLit(false);
  Show_Status(Opening_Status());
  cmdSave->setEnabled(false);
  Clear_Inputs();
  Title_For_Tank();
  // 4: the session's status.
  FTook_Status = Takes_Status();
  if (FTook_Status) {
    FSaved_StatusError =
        std::exchange(FHART->On_StatusError_Calibration_Form, [this] { StatusErrorHandler(); });
  }
  StatusError = false;
  state = 0;
  // 5: the step timer and the members.
  QueryTimer->setEnabled(false);
  QueryTimer->setInterval(Opening_Interval());
  QueryTimer->setEnabled(true);
  tossResults = false;
  RequestCount = 0;
  Requested_rgIndex = 99;
  WaitingReply = false;
  WriteSent = false;
  DotDotStatus_String.clear();
  StatusMessage = 0;
  Reset_Fields();
}

void TTankDialog::Name_Tank(const QString& caption) {
  FTank_Caption = caption;
}

// After Clear_Inputs, which may set the caption itself (the 20 mA / 4 mA dialog).
void TTankDialog::Title_For_Tank() {
  // The part added last time is taken off first, so binding for another tank replaces the tank's
  // name instead of adding a second one.
  QString title = windowTitle();
  if (!FTitle_Suffix.isEmpty() && title.endsWith(FTitle_Suffix)) title.chop(FTitle_Suffix.size());
  const QString titled = WithTank(title, FTank_Caption);
  // The suffix is whatever WithTank added past the bare title; with an empty caption it may be
  // empty, and then nothing is chopped next time.
  FTitle_Suffix = titled.mid(title.size());
  setWindowTitle(titled);
}

void TTankDialog::Hook_Session() {
  for (ReplyHook& hook : Reply_Hooks()) {
    // Every reply zeroes RequestCount before the dialog's own handler runs, so the next
    // Update_Status shows its own text rather than more dots.
    auto handler = [this, h = std::move(hook.handler)] {
      RequestCount = 0;
      h();
    };
    // std::exchange puts in the wrapper and returns the previous handler, which is kept with its
    // event for Unhook.
    FSaved_Session.push_back({hook.event, std::exchange(FHART->*hook.event, handler)});
  }
}

// While the dialog has the session its requests are the only ones on the tank's line: a reply
// is taken as soon as it is whole, so the next step goes out without waiting for the quiet gap.
void TTankDialog::Hook_Channel() {
  // A session with no channel gets no lamps and no change to frame delivery.
  if (FComm == nullptr) return;
  FSaved_FrameComplete = FComm->frameCompleteDelivery();
  FComm->setFrameCompleteDelivery(true);
  FSaved_Receive = std::exchange(FComm->OnReceive_CalibrationForm, [this] { RX_LED_ON(); });
  FSaved_Send = std::exchange(FComm->OnSend_CalibrationForm, [this] { Send_LED_ON(); });
  FSaved_LED_Off = std::exchange(FComm->OnLED_Off_CalibrationForm, [this] { LEDs_OFF(); });
}

void TTankDialog::Unhook() {
  if (FHART != nullptr) {
    // In reverse, so an event hooked twice ends as it was before binding.
    for (auto it = FSaved_Session.rbegin(); it != FSaved_Session.rend(); ++it)
      FHART->*(it->event) = std::move(it->previous);
    // The status event is given back only if binding took it.
    if (FTook_Status) FHART->On_StatusError_Calibration_Form = std::move(FSaved_StatusError);
  }
  if (FComm != nullptr) {
    FComm->setFrameCompleteDelivery(FSaved_FrameComplete);
    FComm->OnReceive_CalibrationForm = std::move(FSaved_Receive);
    FComm->OnSend_CalibrationForm = std::move(FSaved_Send);
    FComm->OnLED_Off_CalibrationForm = std::move(FSaved_LED_Off);
  }
  // Clearing after restoring makes a second Unhook (done, then the destructor) find nothing bound,
  // so nothing is restored twice.
  FSaved_Session.clear();
  FTook_Status = false;
  FSaved_StatusError = nullptr;
  FSaved_Receive = FSaved_Send = FSaved_LED_Off = nullptr;
  FHART = nullptr;
  FComm = nullptr;
  FTankFrame = nullptr;
}

void TTankDialog::QueryTimerTimer() {
  QueryTimer->setEnabled(false);
  // Nothing runs while unbound or while halted on an error status; the timer stays off until
  // something re-enables it.
  if (FHART == nullptr || StatusError) return;
  Perform_Step();
}

void TTankDialog::cmdCancelClick() {
  QueryTimer->setEnabled(false);
  // With tossResults set, a reply that arrives after Cancel still moves `state` in Take_Reply but
  // runs no step.
  tossResults = true;
  Close();
}

// Always true here; a derived dialog that returns false makes done() do nothing and keeps the
// window open.
bool TTankDialog::FormCloseQuery() {
  QueryTimer->setEnabled(false);
  tossResults = true;
  Unhook();
  return true;
}

void TTankDialog::done(int r) {
  // Save's Close, Cancel, reject and the window's close all end here, so each one unhooks before
  // QDialog closes.
  if (!FormCloseQuery()) return;
  QDialog::done(r);
}

void TTankDialog::StatusErrorHandler() {
  // Only a step that is waiting for its reply goes on; a frame arriving while the dialog waits
  // for the operator must not start the step the operator has not asked for yet.
  const bool waiting = QueryTimer->Enabled();
  QueryTimer->setEnabled(false);
  Show_Status(Device_Status_Text(FromLatin1(FHART->Get_StatusString())));
  // An error halts the machine: QueryTimerTimer returns early until a clean status or Save_Choice
  // clears StatusError. The status text shows in both cases.
  if (FHART->Get_Status_Error()) {
    StatusError = true;
  } else {
    StatusError = false;
    if (waiting) QueryTimer->setEnabled(true);
  }
}

void TTankDialog::Send_LED_ON() {
  Send_LED->setLit(true);
}

void TTankDialog::RX_LED_ON() {
  RX_LED->setLit(true);
}

void TTankDialog::LEDs_OFF() {
  Send_LED->setLit(false);
  RX_LED->setLit(false);
}

QString TTankDialog::Status_Text() const {
  return lblStatus->text();
}

void TTankDialog::Take_Reply(int waiting, int next) {
  // A reply in any other state (late or duplicate) changes nothing; for example, a reply for state
  // 2 that arrives in state 3 is dropped.
  if (state != waiting) return;
  state = next;
  if (tossResults) return;
  QueryTimerTimer();
}

void TTankDialog::Start_Step(int step) {
  state = step;
  // Zeroed so the new step's first Update_Status shows its own text.
  RequestCount = 0;
  QueryTimerTimer();
}

void TTankDialog::Save_Choice(bool unchanged, int writeStep) {
  if (!Is_Bound()) return;
  StatusError = false;
  // Unchanged inputs with no write since binding close without sending. After any write, Save
  // writes again even when the inputs match what was shown.
  if (unchanged && !WriteSent) return Close();
  Start_Step(writeStep);
}

void TTankDialog::Keep_Stepping() {
  QueryTimer->setEnabled(true);
}

void TTankDialog::Send(std::uint8_t command, int AByteOrInt, float AFloatH, float AFloatL) {
  // Requests are stamped with the session queue's clock, so tests under virtual time see the same
  // stamp.
  const TDateTime now = FHART->Get_Queue().clock()();
  FHART->SendCommand_byValue(command, {}, {}, now, AByteOrInt, AFloatH, AFloatL);
}

void TTankDialog::Send_Loop_And_Address(int address, std::uint8_t loopMode, bool addressOnly) {
  SendLoopAndAddress(*FHART, address, loopMode, addressOnly, FHART->Get_Queue().clock()());
}

void TTankDialog::Set_Status_Look(StatusLook look) {
  FStatus_Look = look;
  QPalette p = lblStatus->palette();
  // The normal look takes the dialog's own colours back, so red does not stay after Show_Status.
  // The label fills its background only for the red-background look.
  p.setColor(QPalette::WindowText,
             look == StatusLook::RedText ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  p.setColor(QPalette::Window, look == StatusLook::RedBackground
                                   ? QColor(Qt::red)
                                   : palette().color(QPalette::Window));
  lblStatus->setAutoFillBackground(look == StatusLook::RedBackground);
  lblStatus->setPalette(p);
}

void TTankDialog::Show_Status(const QString& text) {
  Set_Status_Look(StatusLook::Normal);
  lblStatus->setText(text);
}

void TTankDialog::Compare_Result(bool equal, int done, int failed, const QString& successText) {
  if (equal) {
    Succeed(done, successText);
  } else {
    Show_Error(QStringLiteral("Error Saving Data"));
    state = failed;
  }
}

void TTankDialog::Succeed(int done, const QString& successText) {
  Show_Status(successText);
  state = done;
  Keep_Stepping();
}

void TTankDialog::Show_Error(const QString& text) {
  Set_Status_Look(StatusLook::RedText);
  lblStatus->setText(text);
}

void TTankDialog::Show_Error_Background(const QString& text) {
  Set_Status_Look(StatusLook::RedBackground);
  lblStatus->setText(text);
}

void TTankDialog::Update_Status(const std::optional<QString>& baseText) {
  ++RequestCount;
  Set_Status_Look(StatusLook::Normal);
  // RequestCount cycles 1, 2, 3, 1. At 1 the base text shows and the dots are cleared. At 2 and 3
  // a dot is added each time, giving "Waiting for reply from Sensor.." and then "Waiting for reply
  // from Sensor...". With no base text, the line keeps its text at 1, but its look is still reset
  // to normal.
  if (RequestCount > 3) RequestCount = 1;
  if (RequestCount == 1) {
    if (baseText) lblStatus->setText(*baseText);
    DotDotStatus_String.clear();
  } else {
    DotDotStatus_String += '.';
    Show_Status(QStringLiteral("Waiting for reply from Sensor.") + DotDotStatus_String);
  }
}

void TTankDialog::Update_Status(int kind) {
  switch (kind) {
    case 0:
      return Update_Status(QStringLiteral("Querying Sensor"));
    case 1:
      return Update_Status(QStringLiteral("Updating Sensor"));
    case 2:
      return Update_Status(QStringLiteral("Verifying Sensor"));
    default:
      return Update_Status(std::nullopt);
  }
}

void TTankDialog::Update_Status_One_Dot(const QString& baseText, const QString& waitingText) {
  // The same cycle, but 2 and 3 both show waitingText with a single "."; the dots do not build up.
  if (++RequestCount > 3) RequestCount = 1;
  Show_Status(RequestCount == 1 ? baseText : waitingText + QLatin1Char('.'));
}

void TTankDialog::Error_Box(const QString& text) {
  // Every message box goes through the Prompter given at construction, with WithLineBreaks applied
  // to the text first.
  FPrompter.Error(this, WithLineBreaks(text));
}

void TTankDialog::Information_Box(const QString& text) {
  FPrompter.Information(this, WithLineBreaks(text));
}

void TTankDialog::Warning_Box(const QString& text) {
  FPrompter.Warning(this, WithLineBreaks(text));
}

bool TTankDialog::Confirm_Box(const QString& text) {
  return FPrompter.Confirm(this, WithLineBreaks(text));
}

}  // namespace tv
