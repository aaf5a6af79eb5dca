#pragma once

#include "dialogs/tank_dialog.h"

namespace tv {

class TRadioGroup;

// "Set Low Dielectric": the radar's low-dielectric filter, its transfer-function code (0 off, 240
// on; a sensor may keep on as 1) as loaded at the tank's start, written with command 47 and
// followed by command 15; the code the sensor answered the write with confirms it (the session's
// radar reader takes command 15's code only after the reply's event). Then command 147 refreshes
// the session's flat-top filter before the dialog closes, confirmed or not.
class TfrmLowDielectric : public TTankDialog {
  Q_OBJECT

 public:
  TfrmLowDielectric(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  void rgLowDielecticClick();
  int Get_LowDielectic() const { return LowDielectic; }

  TRadioGroup* const rgLowDielectic;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;

 private:
  enum Step { kShow = 0, kWrite = 1, kVerify = 2, kCompare = 3, kFlatTop = 4, kDone = 5 };

  void cmd_47_Response();
  void cmd_15_Response() { Take_Reply(kVerify, kCompare); }
  void cmd_147_Response() { Take_Reply(kFlatTop, kDone); }
  void Write_Filter();
  void Compare_Filter();
  // LowDielectic from the session; the item it stands for, -1 for a code that is neither.
  int Read_Filter();

  // 0 off, 1 on, 99 not yet read; the code written (0 or 240) until it is read back.
  int LowDielectic = 0;
};

}  // namespace tv
