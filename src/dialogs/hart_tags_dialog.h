#pragma once

#include <array>
#include <optional>

#include "dialogs/sensor_text_fit.h"
#include "dialogs/tank_dialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tv {

class NumberField;

// " HART Programmable Settings": the sensor's identity, and its tag, descriptor, date, message,
// long tag, preambles, polling address and loop-current signalling. Each item the operator
// changes turns yellow and, after Save, is written with its own command (18, 17, 22, 59, 6), one
// a step, the accepted reply confirming it. Each text shows its limit and character set; what
// the sensor cannot hold is changed when the input is left, and the operator told what.
class TfrmHART_Tags : public TTankDialog {
  Q_OBJECT

 public:
  static constexpr int kTagLength = 8;
  static constexpr int kDescriptorLength = 16;
  static constexpr int kMessageLength = 32;
  static constexpr int kLongTagLength = 32;

  TfrmHART_Tags(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  // Change marking when the operator leaves an input (Save takes each input so too). False when
  // the operator has to look at the input again: a text the sensor cannot hold as typed was
  // changed, or a number was refused.
  bool edTagExit();
  bool edDescriptorExit();
  bool edMessageExit();
  bool edLongTagExit();
  bool DateTimePickerExit();
  bool edPollingAddressExit();
  bool edPreambleExit();
  void rbLoopEnabledClick();
  void rbLoopDisabledClick();

  // The sensor answers at this polling address now, when a write of this dialog moved it.
  std::optional<int> Moved_To_Address() const { return FMoved_To; }
  // Whether an input is marked as changed.
  static bool Is_Marked(const QWidget* input);

  // Device information.
  QLabel* const lblManufacture;
  QLabel* const lblType;
  QLabel* const lblDeviceID;
  QLabel* const lblURevision;
  QLabel* const lblDeviceRevision;
  QLabel* const lblSoftwareRevision;
  QLabel* const lblHarwareRevision;
  QLabel* const lblSerialNo;
  // Programmable settings.
  QLineEdit* const edTag;
  QLineEdit* const edDescriptor;
  QDateEdit* const DateTimePicker;
  QLineEdit* const edMessage;
  QLineEdit* const edLongTag;
  QRadioButton* const rbLoopEnabled;
  QRadioButton* const rbLoopDisabled;
  NumberField* const edPollingAddress;
  NumberField* const edPreamble;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;

 private:
  enum Step { kShow = 0, kWrite = 1, kDone = 2 };

  void Build_Layout();
  void Show_Settings();
  void Write_Next();
  void Write_Loop_And_Address();
  void Send_Text(std::uint8_t command, const QString& text, const QString& descriptor = {},
                 std::optional<TDateTime> date = {});
  // A reply confirms its item; the next item goes out at once.
  void Confirmed(std::initializer_list<bool*> flags);
  void cmd_6_Response();
  void Loop_Clicked();
  bool Text_Exit(QLineEdit* edit, const QString& name, int limit, SensorCharSet set,
                 const std::string& sensorText, bool& flag);
  // An edit holding no number from `low` to `high` gets the sensor's value back, and the operator
  // is told.
  bool Number_Exit(NumberField* edit, int low, int high, int sensorValue, const QString& message,
                   bool& flag);
  bool Take_Inputs();
  struct InputExit {
    QWidget* input;
    bool (TfrmHART_Tags::*handler)();
  };
  // Every input with its exit handler, in the order of the dialog.
  std::array<InputExit, 7> Exits() const;
  bool Any_Change() const;
  TDateTime Date_Shown() const;
  void Mark(QWidget* input, bool changed);

  bool bTag = false;
  bool bDesc = false;
  bool bDate = false;
  bool bMessage = false;
  bool bLongTag = false;
  bool BLoopCurrent = false;
  bool bPollAddress = false;
  bool bPreambles = false;
  bool cmd6_change = false;
  // Save has started the writes.
  bool FWriting = false;
  // What command 6 writes, as Save took it.
  std::uint8_t FLoop_Mode = 1;
  int FPolling_Address = 0;
  int FPreambles = 0;
  std::optional<int> FMoved_To;
};

}  // namespace tv
