#pragma once

#include "dialogs/tank_dialog.h"

class QLabel;

namespace tv {

// "Max Temperature": the highest temperature the ultrasonic sensor has recorded, as loaded at
// the tank's start, and its reset (command 137 with 1). After a reset the dialog waits five
// seconds, reads the value again (command 137 with 0, sent once), shows it for four seconds and
// closes.
class TfrmReset_Temperature : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kWaitMs = 5000;
  static constexpr int kShowMs = 4000;

  TfrmReset_Temperature(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  // "Max Temperature: " and the value with at most two decimals, in degrees Celsius.
  static QString Temperature_Text(float celsius);

  QLabel* const lblTemperature;
  // The question, until the reset is confirmed; then what was done.
  QLabel* const lblQuestion;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;

 private:
  enum Step { kShow = 0, kReset = 1, kUpdated = 2, kWait = 3, kRead = 4, kShowRead = 5, kDone = 6 };

  void cmd_137_Response();
  void Show_Temperature();
};

}  // namespace tv
