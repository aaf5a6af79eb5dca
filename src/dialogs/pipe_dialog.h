#pragma once

#include "dialogs/tank_dialog.h"

namespace tv {

class TRadioGroup;

// "2 inch pipe control": switches the radar between open air and a 2 inch pipe. The write
// (command 132) carries the range echo times rescaled for the new path; the sensor's reply must
// repeat them for the pipe status it reports. A confirmed change reboots the sensor (command 42,
// sent at most eleven times a second apart). ShowModal returns 0 when nothing was written, 1 when
// the pipe status was saved (the sensor rebooted or was asked to), 2 when the last write was
// answered with the other status.
class TfrmPipe : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxResets = 10;

  // The range echo times a switch to the new path sends: each rounded once, as the session
  // rounds those it expects the sensor to repeat.
  struct RangeEchoTimes {
    float urv;
    float lrv;
  };
  static RangeEchoTimes Echo_Times_For(int urvEchoTime, int lrvEchoTime, bool inPipe);

  TfrmPipe(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  void rgPipeStatusClick();
  int Get_ExitValue() const { return ExitValue; }

  TRadioGroup* const rgPipeStatus;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;
  int Close_Result() const override { return ExitValue; }

 private:
  enum Step {
    kShow = 0,
    kWrite = 1,
    kOtherStatus = 2,
    kSaved = 3,
    kRebootPrompt = 4,
    kReset = 5,
    kRebooted = 6,
    kDone = 7
  };

  void cmd_132_Response();
  void cmd_42_Response() { Take_Reply(kReset, kRebooted); }
  void Show_Pipe();
  void Write_Pipe();
  void Reset_Sensor();

  int CurrentPipeStaus = 0;
  int Requested_PipeStatus = 99;
  int ExitValue = 0;
};

}  // namespace tv
