#pragma once

#include "dialogs/tank_dialog.h"

class QPlainTextEdit;

namespace tv {

class TRadioGroup;

// " Flat Tank Top Secondary Echo Filter ": the radar's flat-tank-top filter (off, narrow, wide),
// read at open and written with command 147 (data byte 0 reads; 1, 2, 3 set off, narrow, wide;
// the reply's low two bits are the setting, 3 meaning wide). After a confirmed write command 15
// refreshes the session before the dialog closes.
class TfrmFlatTopEchoFilter : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kOpeningMs = 200;

  TfrmFlatTopEchoFilter(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  // The item naming a setting the sensor reports: 0 off, 1 narrow, 2 or 3 wide.
  static QString Setting_Text(int setting);

  void cmdSaveClick() override;
  void rgFilterSelectionClick();
  int Get_FilterSetting() const { return FilterSetting; }

  TRadioGroup* const rgFilterSelection;
  QPlainTextEdit* const Memo1;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;
  int Opening_Interval() const override { return kOpeningMs; }

 private:
  enum Step { kQuery = 0, kShow = 1, kWrite = 2, kCompare = 3, kRefresh = 4, kDone = 5 };

  void cmd_147_Response();
  void cmd_15_Response() { Take_Reply(kRefresh, kDone); }
  void Show_Filter();
  void Compare_Filter();

  int FilterSetting = 0;
  int DesiredFilterSetting = 255;
};

}  // namespace tv
