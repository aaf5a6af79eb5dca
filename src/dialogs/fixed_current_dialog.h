#pragma once

#include "dialogs/tank_dialog.h"

class QButtonGroup;
class QGroupBox;
class QLabel;

namespace tv {

class NumberField;

// "Fixed Current Operation": the sensor's loop signals the level (command 6 with signalling
// enabled) or holds a fixed current until the next reboot (command 40) or for good (command
// 140). A sensor that does not signal is asked with 140 which it does at open. The accepted reply
// of the write is its confirmation.
class TfrmFixed_Current : public TTankDialog {
  Q_OBJECT

 public:
  // rgFixedCurrentMode items.
  enum Mode { kSignaling = 0, kUntilReboot = 1, kPermanent = 2 };

  TfrmFixed_Current(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  void rgFixedCurrentModeClick();
  // The selected item, -1 when none.
  int Selected_Mode() const;
  void Select_Mode(int mode);

  QLabel* const Label2;
  QGroupBox* const rgFixedCurrentMode;
  QLabel* const Label1;
  NumberField* const edFixed_Current;
  QLabel* const Label6;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;

 private:
  enum Step { kQuery = 0, kShow = 1, kWrite = 2, kUpdated = 3, kDone = 4 };

  void cmd_6_Response() { Take_Reply(kWrite, kUpdated); }
  void cmd_40_Response() { Take_Reply(kWrite, kUpdated); }
  void cmd_140_Response();
  void Open_Or_Query();
  void Show_Fixed_State();
  void Write_Mode();
  // False (and the operator told) when a fixed mode has no current from 4 to 22 mA in the edit.
  bool Current_Valid();

  QButtonGroup* const FModes;
  float Fixed_Current_Value = 0;
  // The mode chosen at Save, kept for the resends of its write.
  int FMode = kSignaling;
  bool RadioGroupChange = false;
  bool FixedCurrentChange = false;
};

}  // namespace tv
