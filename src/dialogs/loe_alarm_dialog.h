#pragma once

#include <cstdint>
#include <optional>

#include "dialogs/tank_dialog.h"
#include "hart/loe_codes.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace tv {

class NumberField;

// "Loss of echo alarm settings": what the sensor's loop does when it loses the echo (the low
// alarm current, 22 mA or no alarm, command 127) and after how many minutes (command 129). The
// decoded reply of each write is its confirmation; a reply that differs is written again.
class TfrmLOE_Alarm : public TTankDialog {
  Q_OBJECT

 public:
  // Loss-of-echo current codes.
  static constexpr std::uint8_t kLOE_22mA = tv::kLOE_22mA;
  static constexpr std::uint8_t kLOE_Low = tv::kLOE_Low;
  static constexpr std::uint8_t kLOE_NoAlarm = tv::kLOE_NoAlarm;
  static constexpr std::uint8_t kLOE_NoAlarmToo = tv::kLOE_NoAlarmToo;

  TfrmLOE_Alarm(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  // The minutes a reported loss-of-echo time stands for: 0 to 4 as they are, the radar's 80, 160
  // and 240 (or 251) as 1, 2 and 3; none for any other code.
  static std::optional<int> Reported_Minutes(std::uint8_t LOE_Time);
  // What the dialog shows for a reported time: those minutes, 0 for any other code.
  static int Minutes(std::uint8_t LOE_Time);

  void cmdSaveClick() override;
  void rb3mAClick();
  void rb22mAClick();
  void rbNoAlarmClick();
  void edLOE_TimeExit();

  QLabel* const Label2;
  QRadioButton* const rb3mA;
  QRadioButton* const rb22mA;
  QRadioButton* const rbNoAlarm;
  QLabel* const Label1;
  NumberField* const edLOE_Time;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;

 private:
  enum Step { kWaiting = -1, kShow = 0, kWrite = 1, kUpdated = 2, kDone = 3 };

  void cmd_127_Response();
  void cmd_129_Response();
  void Show_Alarm();
  void Write_Alarm();
  void Current_Clicked();
  // The code of the checked current; `otherwise` when none is checked.
  std::uint8_t Checked_Code(std::uint8_t otherwise) const;
  void Check(QRadioButton* button);
  // The minutes in the edit (0 when it holds none).
  int Edit_Minutes() const;
  // False (and the operator told) when the edit holds no number of minutes, or more than the
  // sensor allows.
  bool Time_In_Range();
  bool No_Time_Confirmed();
  void Refocus_Time();
  QString Range_Text() const;

  QButtonGroup* const FCurrents;
  int FLOE_Time_Max = 0;
  std::uint8_t FLOE_minutes = 0;
  std::uint8_t FLOE_Time = 0;
  std::uint8_t FLOE_mA = 0;
  bool RadioGroupChange = false;
  bool TimeChange = false;
};

}  // namespace tv
