#pragma once

// The settings dialogs of a tank share one cycle: while a dialog is open it owns the tank's
// device session (polling is paused), sends its commands directly, steps through its numbered
// states on one step timer (QueryTimer) and on the session's replies, writes, reads back and
// compares, and on closing hands every event back.
//
// How a dialog builds on TTankDialog (docs/dialogs.md says more):
//
//   1. Derive, add the inputs to Body() in the constructor, and set the caption.
//   2. Reply_Hooks(): one line per reply event the dialog takes, e.g.
//        Hook(&THART_Base::On_Command_34_Reply, [this] { cmd_34_Response(); })
//      The base sets them on binding and restores them on closing; nothing else may assign a
//      session or channel event.
//   3. cmd_<n>_Response(): usually Take_Reply(waiting state, next state).
//   4. Perform_Step(): one `case` per state. Show: fill the inputs from the session's record,
//      Show_Status("Sensor Data Received"), enable cmdSave. Send: Send(command, ...), then
//      Update_Status(its text) and Keep_Stepping() (the timer resends it each interval until the
//      reply comes). Compare: Compare_Result(read back == written, done, failed), or
//      Succeed(done, text) where the reply itself confirms the write. Done: Close().
//   5. cmdSaveClick(): close when nothing differs, validate (Error_Box etc.), then
//      Start_Step(write state); with nothing to validate, Save_Choice(unchanged, write state).
//   6. Clear_Inputs() and Reset_Fields() for the dialog's own part of binding;
//      Opening_Status(), Opening_Interval() and Takes_Status() where they differ from the
//      defaults.
//   7. The opener pauses the tank, calls ShowModal(TankController&) (the units and echo-profile
//      dialogs take the session alone), and resumes the tank. ShowModal binds and runs modally;
//      tests call Bind() and drive QueryTimerTimer, the inputs and the buttons under virtual time.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "event/scheduler.h"
#include "hart/hart_base.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tv {

class Prompter;
class TankController;
class TCommunication_Base;
class StatusLamp;

class TTankDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kStepIntervalMs = 1000;

  TTankDialog(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);
  ~TTankDialog() override;

  // Takes over the tank's session and channel (the tank's polling is already paused by the
  // opener) and starts the step timer. Binding again first releases the earlier binding.
  void Bind(TankController& ATankFrame);
  // A dialog opened with the session alone (no panel).
  void Bind(THART_Base& AHART);
  // A dialog opened with the session and the channel whose lamps it takes.
  void Bind(THART_Base& AHART, TCommunication_Base& AComm_Channel);
  // Bind, then run modally (exec() unless a runner is given); returns when the dialog has
  // closed. The opener pauses the tank's polling around it.
  using Runner = std::function<int(QDialog&)>;
  int ShowModal(TankController& ATankFrame, const Runner& run = {});
  int ShowModal(THART_Base& AHART, const Runner& run = {});
  // The tank the next showing is for, named in the title after the dialog's own caption
  // ("Damping — Tank 1 (Day tank)"); empty: the caption alone.
  void Name_Tank(const QString& caption);
  const QString& Tank_Caption() const { return FTank_Caption; }

  // One step of the state machine: the step timer's handler, also run at once by the reply
  // handlers and by Save.
  void QueryTimerTimer();
  virtual void cmdSaveClick() = 0;
  void cmdCancelClick();
  // Every way of closing runs this: it stops the timers and hands back every event the dialog
  // took. False keeps the dialog open.
  virtual bool FormCloseQuery();

  // Lamps, on the channel's events while the dialog owns it.
  virtual void Send_LED_ON();
  virtual void RX_LED_ON();
  virtual void LEDs_OFF();

  // What the dialog stands at (for the opener and tests).
  bool Is_Bound() const { return FHART != nullptr; }
  int Get_State() const { return state; }
  bool Get_StatusError() const { return StatusError; }
  bool Get_tossResults() const { return tossResults; }
  QString Status_Text() const;
  // The status line shows a failure: red text, or a red background in the dialogs that mark it so.
  bool Status_Is_Error() const { return FStatus_Look != StatusLook::Normal; }
  bool Status_Has_Red_Background() const { return FStatus_Look == StatusLook::RedBackground; }
  const Timer& Get_QueryTimer() const { return *QueryTimer; }

  QLabel* const lblStatus;
  StatusLamp* const Send_LED;
  StatusLamp* const RX_LED;
  QPushButton* const cmdSave;
  QPushButton* const cmdCancel;

  void done(int r) override;
  void reject() override { cmdCancelClick(); }

 protected:
  // A reply event of the session and the dialog's handler of it.
  struct ReplyHook {
    TOn_Command_Reply THART_Base::*event;
    std::function<void()> handler;
  };
  static ReplyHook Hook(TOn_Command_Reply THART_Base::*event, std::function<void()> handler) {
    return {event, std::move(handler)};
  }
  virtual std::vector<ReplyHook> Reply_Hooks() = 0;
  // The dialog's action for `state`.
  virtual void Perform_Step() = 0;
  // Binding: inputs cleared or disabled; the dialog's own fields reset.
  virtual void Clear_Inputs() {}
  virtual void Reset_Fields() {}
  virtual QString Opening_Status() const { return QStringLiteral("Querying Sensor"); }
  virtual int Opening_Interval() const { return kStepIntervalMs; }
  // What the dialog returns when it closes (ShowModal's result).
  virtual int Close_Result() const { return QDialog::Rejected; }
  // The status line's text for the session's status text.
  virtual QString Device_Status_Text(const QString& status) const { return status; }
  // False for a dialog that leaves the session's status to the tank panel: an error status then
  // neither shows in the dialog nor halts it.
  virtual bool Takes_Status() const { return true; }

  // Where the dialog's own controls go, above the status line and the buttons.
  QVBoxLayout* Body() const { return FBody; }

  // A reply the dialog waits for in state `waiting` moves it to `next` and runs that step at
  // once (unless the dialog has been cancelled). A reply it is not waiting for changes nothing.
  void Take_Reply(int waiting, int next);
  // The machine goes to `step` and runs it now (Save).
  void Start_Step(int step);
  // Save of a dialog that writes what its inputs hold: closes when they hold what was shown and
  // nothing has been written since binding; otherwise starts the write at `writeStep`.
  void Save_Choice(bool unchanged, int writeStep);
  // The step timer on again: the step runs (a send goes out again) one interval from now.
  void Keep_Stepping();
  void Send(std::uint8_t command, int AByteOrInt = 0, float AFloatH = 0, float AFloatL = 0);
  // Command 6 takes the polling address and loop mode from the session's record: they are set for
  // the request alone and put back at once, so only the sensor's reply changes them there. With
  // `addressOnly` the one-byte form (address alone) goes out.
  void Send_Loop_And_Address(int address, std::uint8_t loopMode, bool addressOnly = false);
  void Close() { done(Close_Result()); }

  // The compare step: equal shows the success text and goes on to `done` one interval later;
  // different shows "Error Saving Data" in red and halts in `failed`.
  void Compare_Result(bool equal, int done, int failed,
                      const QString& successText = QStringLiteral("Data Saved"));
  // The success text, and `done` (closing) one interval later.
  void Succeed(int done, const QString& successText);
  // The status line in the window-text colour, or in red.
  void Show_Status(const QString& text);
  void Show_Error(const QString& text);
  // A failure shown on a red background (the low-dielectric and pipe dialogs).
  void Show_Error_Background(const QString& text);
  // The progress text of a sending step: its own text at the first send and every third one,
  // "Waiting for reply from Sensor." with one, then two further dots in between. With no text
  // the line is left as it is on those sends.
  void Update_Status(const std::optional<QString>& baseText);
  // The base text by number: 0 "Querying Sensor", 1 "Updating Sensor", 2 "Verifying Sensor",
  // others none.
  void Update_Status(int kind);
  // The progress text with a fresh dot on every resend: its own text at the first send and every
  // third one, `waitingText` followed by one "." in between.
  void Update_Status_One_Dot(const QString& baseText, const QString& waitingText);

  // For inputs that tell the operator themselves (a number field).
  Prompter& Get_Prompter() const { return FPrompter; }
  void Error_Box(const QString& text);
  void Information_Box(const QString& text);
  void Warning_Box(const QString& text);
  bool Confirm_Box(const QString& text);

  // The shared members.
  THART_Base* FHART = nullptr;
  TCommunication_Base* FComm = nullptr;
  TankController* FTankFrame = nullptr;
  int state = 0;
  bool tossResults = false;
  int RequestCount = 0;
  bool WaitingReply = false;
  int StatusMessage = 0;
  QString DotDotStatus_String;
  bool StatusError = false;
  int Requested_rgIndex = 99;
  // A write has gone out since binding: what the sensor now holds is no longer what was shown,
  // so Save writes whatever the inputs say.
  bool WriteSent = false;
  std::unique_ptr<Timer> QueryTimer;
  Scheduler& FScheduler;

 private:
  void Bind_Session(THART_Base& AHART, TCommunication_Base* AComm, TankController* ATankFrame);
  void Hook_Session();
  void Hook_Channel();
  void Unhook();
  enum class StatusLook { Normal, RedText, RedBackground };

  void StatusErrorHandler();
  void Set_Status_Look(StatusLook look);

  Prompter& FPrompter;
  QVBoxLayout* FBody = nullptr;
  StatusLook FStatus_Look = StatusLook::Normal;

  // What binding replaced, given back on closing.
  struct SavedEvent {
    TOn_Command_Reply THART_Base::*event;
    TOn_Command_Reply previous;
  };
  std::vector<SavedEvent> FSaved_Session;
  bool FTook_Status = false;
  TOn_Command_Reply FSaved_StatusError;
  std::function<void()> FSaved_Send, FSaved_Receive, FSaved_LED_Off;
  bool FSaved_FrameComplete = false;
  QString FTank_Caption;
  // The title's tank part as last added, taken off again before the next is added.
  QString FTitle_Suffix;
  void Title_For_Tank();
};

}  // namespace tv
