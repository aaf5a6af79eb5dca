#pragma once

#include "dialogs/tank_dialog.h"

class QLabel;

namespace tv {

// "20mA Distance Calibration" / "4mA Distance Calibration": the distance the sensor measures now
// becomes its 20 mA point (command 36) or its 4 mA point (command 37), when the span that leaves
// is not below the sensor's minimum; the range is then read back with command 15. A point that
// would invert the output is named so in the question.
class Tfrm20mA_Calibration : public TTankDialog {
  Q_OBJECT

 public:
  Tfrm20mA_Calibration(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  // The 20 mA point when Set20mA, else the 4 mA point; for the next binding.
  void Set_Point(bool Set20mA) { Form_20mA = Set20mA; }
  int ShowModal(TankController& ATankFrame, bool Set20mA, const Runner& run = {});

  void cmdSaveClick() override;
  // True when the span after the change is large enough; otherwise the operator is told.
  bool Check_Span();

  QLabel* const lblDisplay;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;

 private:
  enum Step { kWaiting = -1, kShow = 0, kWrite = 1, kVerify = 2, kUpdated = 3, kDone = 4 };

  void cmd_36_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_37_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_15_Response() { Take_Reply(kVerify, kUpdated); }
  void Show_Question();
  QString Question() const;
  QString Distance_Text() const;
  // A line saying the output would be inverted, or nothing.
  QString Inverted_Note() const;
  // The other point of the range, in feet.
  float Other_End_In_Feet() const;

  bool Form_20mA = true;
};

}  // namespace tv
