#pragma once

#include "dialogs/tank_dialog.h"

namespace tv {

class TRadioGroup;

// A switch of the sensor (20 mA blanking, push button) read and set with one command: data byte
// 0 reads it, 10 switches it off and 160 on; the reply's first data byte is 0 (off), 1 (on) or
// 2 (not known). The dialog reads it at open, shows it in a radio group ("Disabled", "Enabled")
// and writes a changed choice; the write counts as saved when any reply arrives and the group
// still shows the choice that was sent.
class TOptionSwitchDialog : public TTankDialog {
  Q_OBJECT

 public:
  void cmdSaveClick() override;
  void rgSwitchClick();

  TRadioGroup* const rgSwitch;

 protected:
  struct Switch {
    std::uint8_t command;
    TOn_Command_Reply THART_Base::*reply;
    QString caption;
    QString groupCaption;
    int intervalMs;
  };
  TOptionSwitchDialog(const Switch& what, Scheduler& scheduler, Prompter& prompter,
                      QWidget* parent);

  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;
  int Opening_Interval() const override { return FSwitch.intervalMs; }
  // The session keeps the state the sensor reported or took (0 off, 1 on).
  virtual void Keep_In_Session(int index) = 0;

  // The state last read: -1 not known, 0 off, 1 on.
  int SwitchState = -1;

 private:
  enum Step { kQuery = 0, kShow = 1, kWrite = 2, kCompare = 3, kDone = 4, kFailed = 5 };

  void cmd_Response();
  void Show_Switch();
  void Write_Switch();
  void Compare_Switch();

  const Switch FSwitch;
};

// "20 mA Blanking ": 20 mA blanking with command 131.
class TfrmBlanking : public TOptionSwitchDialog {
  Q_OBJECT

 public:
  TfrmBlanking(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);
  TRadioGroup* const rgBlanking;
  int Get_BlankingState() const { return SwitchState; }

 protected:
  QString Opening_Status() const override { return {}; }
  void Keep_In_Session(int index) override;
};

// "Button Control": the sensor's push button with command 136, stepping every 2 seconds.
class TfrmButton : public TOptionSwitchDialog {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 2000;

  TfrmButton(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);
  TRadioGroup* const rgButton;
  int Get_ButtonState() const { return SwitchState; }

 protected:
  void Keep_In_Session(int index) override;
};

}  // namespace tv
