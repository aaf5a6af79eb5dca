#pragma once

#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "dialogs/tank_dialog.h"

class QComboBox;
class QLabel;

namespace tv {

class NumberField;

// "Empty/Full Distance Settings": the 4 mA and 20 mA distances, each in feet and inches or as one
// number in meters, checked against the sensor's limits and minimum span, written with command 35
// and read back with command 15 (which refreshes the panel's limits). A 4 mA point nearer than
// the 20 mA point is written only when the operator confirms the inverted output.
class TfrmRange : public TTankDialog {
  Q_OBJECT

 public:
  TfrmRange(Scheduler& scheduler, Prompter& prompter, QWidget* parent = nullptr);

  void cmdSaveClick() override;
  // The operator chose the other unit: the four inputs are converted.
  void combo420_UnitsChange();
  // The limit and span check; true when the write may go ahead.
  bool Check_Range();
  // The first input (4 mA whole, 4 mA sub, 20 mA whole, 20 mA sub) holding a negative number
  // becomes 0.
  void Clear_Negative_Distance();
  // Every received frame restarts the step interval.
  void RX_LED_ON() override;

  QComboBox* const combo420_Units;
  QLabel* const lblDistanceH;
  QLabel* const lblDistanceL;
  // Whole feet or meters, and inches (hidden for meters).
  NumberField* const Ed20maDistanceH;
  NumberField* const Ed20maDistanceL;
  NumberField* const Ed4maDistanceH;
  NumberField* const Ed4maDistanceL;

 protected:
  std::vector<ReplyHook> Reply_Hooks() override;
  void Perform_Step() override;
  void Clear_Inputs() override;
  void Reset_Fields() override;

 private:
  enum Step { kShow = 0, kWrite = 1, kVerify = 2, kSaved = 3, kDone = 4 };
  static constexpr int kFeet = 0;
  static constexpr int kMeters = 1;

  void cmd_35_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_126_Response() { Take_Reply(kWrite, kVerify); }
  void cmd_15_Response() { Take_Reply(kVerify, kSaved); }

  void Show_Range();
  void Write_Range();
  // The checked distances and unit, kept for the write and its resends.
  void Prepare_Write();
  // The column labels, the inputs' names and decimals, and the inches shown only with feet.
  void Set_Units(int units);
  // A row's whole and sub-unit inputs as one number each; nothing (and the operator told) when
  // one holds no number.
  std::optional<std::pair<float, float>> Row(NumberField* whole, NumberField* sub);
  void Show_Row(NumberField* whole, NumberField* sub, float wholeValue, float subValue);
  // The 4 mA point nearer than the 20 mA point: asks whether the inverted output is meant.
  bool Inverted_Confirmed();
  QString Row_Text(float whole, float sub) const;
  void Build_Layout();
  std::array<QString, 4> Texts() const;

  int FUnits = kFeet;
  float F20mA_Distance = 0;
  float F4mAH_Distance = 0;
  QString Ed20maDistanceH_str, Ed20maDistanceL_str, Ed4maDistanceH_str, Ed4maDistanceL_str;
  bool ValueChange = false;
  float Distance1 = 0, Distance2 = 0, Distance3 = 0, Distance4 = 0;
  int FUnitCode = 0;
  bool FUnchanged = false;
};

}  // namespace tv
