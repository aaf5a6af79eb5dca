#pragma once

#include "dialogs/tank_dialog.h"

namespace tv {

class TRadioGroup;

// "Antenna Extension": the radar's antenna extension (none, 6 inch, 8 inch) as loaded at the
// tank's start, written with command 130, read back with command 125 and compared.
class TfrmAntenna : public TTankDialog {
  Q_OBJECT

 public:
  TfrmAntenna(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  void rgAntennaExtensionClick();
  int Get_Antenna() const { return Antenna; }

  TRadioGroup* const rgAntennaExtension;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;

 private:
  enum Step { kShow = 0, kWrite = 1, kVerify = 2, kCompare = 3, kDone = 4, kFailed = 5 };

  void cmd_130_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_125_Response() { Take_Reply(kVerify, kCompare); }
  // Antenna from the session, and the item it shows (codes other than 1 and 2: "No Extension").
  void Read_Antenna();

  // The session's antenna code: -1 before the first read.
  int Antenna = -1;
};

}  // namespace tv
