#pragma once

#include "dialogs/tank_dialog.h"

class QCheckBox;

namespace tv {

class NumberField;

// " Damping": the damping of the sensor's distance in whole seconds (2 to 255), or off (written
// as 1 second), with command 34, read back with command 15 and compared.
class TfrmDamping : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kOpeningMs = 200;

  TfrmDamping(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  void cbDamping_EnabledClick();

  QCheckBox* const cbDamping_Enabled;
  NumberField* const edDamping;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Reset_Fields() override;
  int Opening_Interval() const override { return kOpeningMs; }

 private:
  enum Step { kShow = 0, kWrite = 1, kVerify = 2, kCompare = 3, kDone = 4, kFailed = 5 };

  void cmd_34_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_15_Response() { Take_Reply(kVerify, kCompare); }
  void Show_Damping();
  void Write_Damping();
  void Compare_Damping();
  // The whole seconds in edDamping, or -1 when it holds none (or more than any damping).
  int Entered() const;

  int FDamping = 0;
  bool FDamping_enabled = false;
  float FDamping_Float = 0;
  // The seconds shown at the first tick.
  int FDamping_Shown = 0;
};

}  // namespace tv
