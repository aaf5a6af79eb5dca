#pragma once

#include <array>
#include <memory>

#include "dialogs/tank_dialog.h"

namespace tv {

class TRadioGroup;

// "Units": the unit of the sensor's distance, written with command 44, then read back with
// commands 15 and 14 and compared. Opened with the session alone.
class TfrmUnits : public TTankDialog {
  Q_OBJECT

 public:
  // rgUnits items and their HART unit codes.
  static constexpr std::array<int, 4> kUnitCodes{44, 45, 47, 48};

  TfrmUnits(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  bool FormCloseQuery() override;
  void Send_LED_ON() override;
  void RX_LED_ON() override;
  void LED_TimerTimer();

  // The selected item, -1 when none.
  int Selected_Unit() const;
  void Select_Unit(int index);
  const Timer& Get_LED_Timer() const { return *LED_Timer; }

  TRadioGroup* const rgUnits;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;
  QString Opening_Status() const override { return {}; }

 private:
  enum Step { kShow = 0, kWrite = 1, kVerify = 2, kRead = 3, kCompare = 4, kDone = 5, kFailed = 6 };

  void cmd_44_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_15_Response() { Take_Reply(kVerify, kRead); }
  void cmd_14_Response() { Take_Reply(kRead, kCompare); }
  void Show_Units();
  void Write_Units();
  void Compare_Units();

  std::unique_ptr<Timer> LED_Timer;
  // The item shown at the first tick; from the write on, the unit code written.
  int UnitState = -1;
};

}  // namespace tv
