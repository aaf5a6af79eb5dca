#pragma once

#include <vector>

#include "dialogs/tank_dialog.h"

class QPlainTextEdit;
class QRadioButton;

namespace tv {

class NumberField;

// An ultrasonic self-cleaning feature switched on or off by one command whose frame the dialog
// builds itself: the mode byte (11 reads, 160 enables, 10 disables) and the feature's
// parameters. It reads the feature at open; the reply to the write is the confirmation ("Sensor
// Updated"); Save with nothing changed shows "No change to sensor" for a second and closes.
class TSelfCleaningDialog : public TTankDialog {
  Q_OBJECT

 public:
  void cmdSaveClick() override;

  QRadioButton* const rgEnabled;
  QRadioButton* const rgDisabled;

 protected:
  struct Feature {
    std::uint8_t command;
    TOn_Command_Reply THART_Base::*reply;
    QString caption;
    // Above the two radio buttons.
    QString heading;
  };
  TSelfCleaningDialog(const Feature& feature, Scheduler& scheduler, Prompter& prompter,
                      QWidget* parent);

  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;

  // The feature's data bytes after the mode byte.
  virtual std::vector<std::uint8_t> Parameters() const { return {}; }
  // The feature as the session now has it.
  virtual bool Enabled_In_Session() const = 0;
  // The parameters from the session, into the inputs.
  virtual void Show_Parameters() {}
  virtual bool Parameters_Changed() const { return false; }
  virtual void Enable_Parameters(bool) {}
  // Save takes what the open parameter fields show; false stops it (the operator has been told).
  virtual bool Take_Parameters() { return true; }

  // The heading box holding the two radio buttons.
  QWidget* Switch_Box() const { return FSwitch_Box; }

 private:
  enum Step {
    kQuery = 0,
    kShow = 1,
    kWrite = 2,
    kUpdated = 3,
    kDone = 4,
    kUnchanged = 5,
    kUnchangedDone = 6
  };

  void cmd_Response();
  void Send_Mode(std::uint8_t mode);
  void Show_Feature();

  const Feature FFeature;
  QWidget* const FSwitch_Box;
};

// "Self-Cleaning / Solid & Liquid Materials": the solid/liquid material mode with its filter
// width (1 to 10) and burst time (3 to 120), command 161. A value outside its range is brought to
// the nearer end when its field is left, shown, and the operator told, before anything is written.
class TfrmSolid_Liquid_Material : public TSelfCleaningDialog {
  Q_OBJECT

 public:
  TfrmSolid_Liquid_Material(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void rgEnabledClick() { Enable_Parameters(true); }
  void rgDisabledClick() { Enable_Parameters(false); }
  void edFilterWidthExit();
  void edBurstExit();
  int Get_Filter() const { return FFilter; }
  int Get_Burst() const { return FBurst; }

  NumberField* const edFilterWidth;
  NumberField* const edBurst;

 protected:
  std::vector<std::uint8_t> Parameters() const override;
  bool Enabled_In_Session() const override;
  void Show_Parameters() override;
  bool Parameters_Changed() const override;
  void Enable_Parameters(bool enabled) override;
  bool Take_Parameters() override;

 private:
  // The field's number into `value`, brought into [low, high] (the field shows it and the
  // operator is told); false when it held none or had to be brought into the range.
  bool Limited(NumberField* field, int low, int high, std::uint8_t& value);

  std::uint8_t FFilter = 0;
  std::uint8_t FBurst = 0;
};

// "Self-Cleaning / Vaporized Liquids": periodic self-cleaning, command 160.
class TfrmVaporized_Liquids : public TSelfCleaningDialog {
  Q_OBJECT

 public:
  TfrmVaporized_Liquids(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  QRadioButton* const rgVL_Enabled;
  QRadioButton* const rgVL_Disabled;
  QPlainTextEdit* const Memo1;

 protected:
  bool Enabled_In_Session() const override;
  // A sensor without the feature answers with a code the session has no text for.
  QString Device_Status_Text(const QString& status) const override;
};

}  // namespace tv
