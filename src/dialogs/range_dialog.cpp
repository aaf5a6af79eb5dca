/*
 * Edits the 4 mA and 20 mA distances of a HART level sensor, in feet and inches or as one number
 * in meters, checks them against the limits Range_Limits derives, and writes them. Steps run
 * through Perform_Step. kShow fills the inputs from the session and then waits at kWrite for Save.
 * cmdSaveClick checks the range, fixes the values to write in Prepare_Write and starts at kWrite,
 * which sends command 35. Its reply, or that of 126, moves to kVerify, which sends 15, and that
 * reply leads to kSaved and then closing. FUnits records the unit the four inputs hold now, and
 * every conversion, check and write reads it.
 */
#include "dialogs/range_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/range_limits.h"
#include "hart/encodings.h"
#include "widgets/number_field.h"
#include "widgets/number_text.h"

namespace tv {
namespace {

// Inches keep three decimals; whole feet take none (see Set_Units).
constexpr int kInchDecimals = 3;
// A tenth of a millimetre: the centimetres a sensor keeps (60.96) stay as they are.
constexpr int kMeterDecimals = 4;
// Example: 60.96 cm times 0.01 gives 0.6096 m, which kMeterDecimals still shows in full.
constexpr float kMetersPerCentimeter = 0.01f;

NumberField* DistanceEdit() {
  // Created with no name and no decimals; Set_Units gives each input its name and decimals once
  // the unit is known.
  auto* e = new NumberField({}, 0);
  e->setText(QStringLiteral("0"));
  return e;
}

// A number input takes no sign; a negative distance can only be one shown.
bool NegativeNumber(const NumberField* edit) {
  // The rest after the sign must read as a number with the field's decimals, so "-2.5" counts
  // while "-x" does not.
  const QString text = edit->text().trimmed();
  return text.startsWith(QLatin1Char('-')) &&
         Read_Number(text.mid(1), edit->Decimals()).kind == NumberEntry::Kind::Number;
}

// The range in meters whatever metric unit the sensor keeps it in.
float In_Meters(float value, int units) {
  // Any unit code other than centimetres passes through unscaled.
  return units == kUnitCentimeters ? value * kMetersPerCentimeter : value;
}

}  // namespace

TfrmRange::TfrmRange(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      combo420_Units(new QComboBox),
      lblDistanceH(new QLabel(QStringLiteral("Feet"))),
      lblDistanceL(new QLabel(QStringLiteral("Inches"))),
      Ed20maDistanceH(DistanceEdit()),
      Ed20maDistanceL(DistanceEdit()),
      Ed4maDistanceH(DistanceEdit()),
      Ed4maDistanceL(DistanceEdit()) {
  setWindowTitle(QStringLiteral("Empty/Full Distance Settings"));
  combo420_Units->addItems({QStringLiteral("Feet"), QStringLiteral("Meters")});
  Build_Layout();
  // Labels, input names and decimals start as feet, matching the combo's first entry.
  Set_Units(kFeet);

  // activated fires only on the operator's choice, not on setCurrentIndex, so Show_Range,
  // Clear_Inputs and the revert in combo420_UnitsChange set the index without starting a
  // conversion.
  connect(combo420_Units, &QComboBox::activated, this, [this] { combo420_UnitsChange(); });
  // textEdited fires only for the operator's typing, never for setText, so values the dialog fills
  // in itself leave ValueChange false.
  for (NumberField* e : {Ed20maDistanceH, Ed20maDistanceL, Ed4maDistanceH, Ed4maDistanceL})
    connect(e, &QLineEdit::textEdited, this, [this] { ValueChange = true; });
}

void TfrmRange::Build_Layout() {
  auto* title = new QLabel(QStringLiteral("4 - 20 mA Distance Calibration"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  Body()->addWidget(title);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Unit of Measure")), 0, 0);
  grid->addWidget(combo420_Units, 0, 1, 1, 2);
  grid->addWidget(lblDistanceH, 1, 1, Qt::AlignRight);
  grid->addWidget(lblDistanceL, 1, 2, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("20 mA")), 2, 0);
  grid->addWidget(Ed20maDistanceH, 2, 1);
  grid->addWidget(Ed20maDistanceL, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("4 mA")), 3, 0);
  grid->addWidget(Ed4maDistanceH, 3, 1);
  grid->addWidget(Ed4maDistanceL, 3, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  Body()->addLayout(grid);
}

// Replies to commands 35 and 126 both count as the write's answer (kWrite to kVerify); the reply
// to 15 ends verification (kVerify to kSaved).
std::vector<TTankDialog::ReplyHook> TfrmRange::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); }),
          Hook(&THART_Base::On_Command_35_Reply, [this] { cmd_35_Response(); }),
          Hook(&THART_Base::On_Command_126_Reply, [this] { cmd_126_Response(); })};
}

void TfrmRange::Clear_Inputs() {
  // Back to feet, with all four inputs at "0".
  combo420_Units->setCurrentIndex(kFeet);
  Set_Units(kFeet);
  for (NumberField* e : {Ed20maDistanceH, Ed20maDistanceL, Ed4maDistanceH, Ed4maDistanceL})
    e->setText(QStringLiteral("0"));
}

void TfrmRange::Reset_Fields() {
  // The next read starts from feet, with nothing marked changed and no unchanged marker left from
  // an earlier Save.
  FUnits = kFeet;
  ValueChange = false;
  FUnchanged = false;
}

void TfrmRange::Perform_Step() {
  switch (state) {
    case kShow:
      // Show_Range sets state to kWrite but does not call Keep_Stepping, so the dialog waits there
      // for Save.
      return Show_Range();
    case kWrite:
      return Write_Range();
    case kVerify:
      Update_Status(QStringLiteral("Verifying Sensor Data"));
      // Reads the range back; its reply moves the step to kSaved.
      Send(15);
      return Keep_Stepping();
    case kSaved:
      // The read-back is not compared: a sensor that keeps the range as echo-time counts reads
      // back a distance a count away from what was written. The panel shows what it holds.
      Show_Status(QStringLiteral("Data Saved"));
      state = kDone;
      return Keep_Stepping();
    case kDone:
      return Close();
    default:
      return;
  }
}

void TfrmRange::Show_Range() {
  // The sensor's range unit code picks the combo entry: feet or inches show as feet, meters or
  // centimetres as meters, and any other code keeps the current selection.
  const int units = FHART->Get_RangeUnits();
  switch (units) {
    case kUnitFeet:
    case kUnitInches:
      combo420_Units->setCurrentIndex(kFeet);
      break;
    case kUnitMeters:
    case kUnitCentimeters:
      combo420_Units->setCurrentIndex(kMeters);
      break;
    default:
      break;
  }
  // FUnits is taken from the combo afterwards, so it matches what is shown in every case, the
  // default included.
  FUnits = combo420_Units->currentIndex();
  Set_Units(FUnits);
  if (FUnits == kMeters) {
    // In meters the sub-unit input is hidden, so 0 goes there; for example, a URV kept as 60.96 cm
    // shows as 0.6096.
    Show_Row(Ed20maDistanceH, Ed20maDistanceL, In_Meters(FHART->Get_URV(), units), 0);
    Show_Row(Ed4maDistanceH, Ed4maDistanceL, In_Meters(FHART->Get_LRV(), units), 0);
  } else {
    // Feet mode shows the session's whole and sub values as they are stored.
    Show_Row(Ed20maDistanceH, Ed20maDistanceL, FHART->Get_URV_Value(), FHART->Get_URV_SubValue());
    Show_Row(Ed4maDistanceH, Ed4maDistanceL, FHART->Get_LRV_Value(), FHART->Get_LRV_SubValue());
  }
  // The texts are captured before Clear_Negative_Distance runs, so an input it zeroes no longer
  // matches them, and Prepare_Write will not mark the range unchanged.
  Ed20maDistanceH_str = Ed20maDistanceH->text();
  Ed20maDistanceL_str = Ed20maDistanceL->text();
  Ed4maDistanceH_str = Ed4maDistanceH->text();
  Ed4maDistanceL_str = Ed4maDistanceL->text();
  Clear_Negative_Distance();
  Show_Status(QStringLiteral("Sensor Data Received"));
  // The fills above are not operator changes; Save with nothing edited just closes.
  ValueChange = false;
  cmdSave->setEnabled(true);
  // Stays at kWrite without stepping: the next move comes from Save.
  state = kWrite;
}

void TfrmRange::Show_Row(NumberField* whole, NumberField* sub, float wholeValue, float subValue) {
  whole->Show(wholeValue);
  sub->Show(subValue);
}

void TfrmRange::Write_Range() {
  Update_Status(QStringLiteral("Writing Range Values to Sensor"));
  // FUnchanged, set in Prepare_Write, skips command 35 and goes straight to kDone when the inputs
  // still show the texts captured at read.
  if (FUnchanged) {
    Show_Status(QStringLiteral("Data Saved"));
    state = kDone;
  } else {
    // The unit code, then the 20 mA and 4 mA distances that Prepare_Write combined.
    Send(35, FUnitCode, F20mA_Distance, F4mAH_Distance);
  }
  Keep_Stepping();
}

void TfrmRange::cmdSaveClick() {
  if (!Is_Bound()) return;
  // Without an edit or a unit change there is nothing to write, so Save just closes.
  if (!ValueChange) return Close();
  // The step timer stays off while the check may show message boxes.
  QueryTimer->setEnabled(false);
  StatusError = false;
  // A refused or unconfirmed range leaves the dialog waiting with the timer off.
  if (!Check_Range()) return;
  Prepare_Write();
  Start_Step(kWrite);
}

void TfrmRange::Prepare_Write() {
  // Meters go out with the meters code and everything else with the feet code; the centimetre and
  // inch codes are never written.
  FUnitCode = FUnits == kMeters ? kUnitMeters : kUnitFeet;
  // Check_Range has read all four.
  Combine_Distance(FUnitCode, Distance1, Distance3, F4mAH_Distance);
  // In meters, Check_Range has set Distance3 and Distance4 to 0, so the sub-unit adds nothing.
  Combine_Distance(FUnitCode, Distance2, Distance4, F20mA_Distance);
  // Same order as the captured strings: 20 mA whole, 20 mA sub, 4 mA whole, 4 mA sub.
  FUnchanged = Texts() == std::array<QString, 4>{Ed20maDistanceH_str, Ed20maDistanceL_str,
                                                 Ed4maDistanceH_str, Ed4maDistanceL_str};
}

std::array<QString, 4> TfrmRange::Texts() const {
  return {Ed20maDistanceH->text(), Ed20maDistanceL->text(), Ed4maDistanceH->text(),
          Ed4maDistanceL->text()};
}

// An empty input is no distance: it is refused, never taken as 0.
bool TfrmRange::Check_Range() {
  // Feet mode needs the inch inputs too; meters reads only the two whole inputs.
  const bool inches = FUnits != kMeters;
  // Inputs are read 4 mA before 20 mA and wholes before sub-units, so the first unreadable field
  // in this order is the one the operator hears about.
  const std::array<std::pair<NumberField*, float*>, 4> order{{{Ed4maDistanceH, &Distance1},
                                                              {Ed20maDistanceH, &Distance2},
                                                              {Ed4maDistanceL, &Distance3},
                                                              {Ed20maDistanceL, &Distance4}}};
  for (const auto& [edit, value] : order) {
    // In meters the loop stops at the first inch input, leaving Distance3 and Distance4 unread.
    if (edit == Ed4maDistanceL && !inches) break;
    // Take tells the operator itself; an empty or unreadable field ends the check with false.
    const auto number = edit->Take(Get_Prompter());
    if (!number) return false;
    *value = static_cast<float>(*number);
  }
  // Zeroed so a hidden inch input's old value never reaches the write.
  if (!inches) Distance3 = Distance4 = 0;
  float w4 = Distance1, s4 = Distance3, w20 = Distance2, s20 = Distance4;
  // Meter values become feet and inches, so both units are weighed on one scale.
  if (FUnits == kMeters) {
    Metric_To_Feet_Inches(Distance1, Distance3, w4, s4);
    Metric_To_Feet_Inches(Distance2, Distance4, w20, s20);
  }
  float D4 = 0, D20 = 0;
  // Each point becomes one number in feet, the unit Range_Limits gives its limits in.
  Combine_Distance(kUnitFeet, w4, s4, D4);
  Combine_Distance(kUnitFeet, w20, s20, D20);

  const RangeLimits limits = Range_Limits(*FHART);
  bool ok = false;
  // Below the lower limit the operator may still go on; above the upper limit is refused. Only the
  // first failing test is shown, and the 4 mA point is tested before the 20 mA point.
  if (D4 < limits.LoLim) {
    ok = Confirm_Box(M4low(limits));
  } else if (D4 > limits.HiLim) {
    Error_Box(Exceed_Text(QStringLiteral("4mA"), limits));
  } else if (D20 < limits.LoLim) {
    ok = Confirm_Box(M20low(limits));
  } else if (D20 > limits.HiLim) {
    Error_Box(Exceed_Text(QStringLiteral("20mA"), limits));
  } else {
    ok = true;
  }
  // A 4 mA distance smaller than the 20 mA distance means the 4 mA point is nearer. This is asked
  // only after the limits passed or were accepted.
  if (ok && D4 < D20) ok = Inverted_Confirmed();
  // Equal points are no span at all, whatever minimum the sensor reports.
  if (std::abs(D4 - D20) < limits.MinSpan || D4 == D20) {
    Error_Box(Span_Text(limits));
    ok = false;
  }
  return ok;
}

bool TfrmRange::Inverted_Confirmed() {
  // The message quotes both rows in the unit the operator typed, not in the feet the check
  // compared.
  return Confirm_Box(Inverted_Text(Row_Text(Distance1, Distance3), Row_Text(Distance2, Distance4)));
}

// A row as the operator entered it.
QString TfrmRange::Row_Text(float whole, float sub) const {
  // Meters show as many places as the input allows; the sub value is ignored.
  if (FUnits == kMeters) return FormatDecimals(whole, kMeterDecimals) + QStringLiteral(" m");
  return FormatDecimals(whole, 0) + QStringLiteral(" Feet ") + FormatDecimals(sub, kInchDecimals) +
         QStringLiteral(" Inches");
}

// In the unit the inputs hold; meters have no sub-unit input.
std::optional<std::pair<float, float>> TfrmRange::Row(NumberField* whole, NumberField* sub) {
  // Take tells the operator about an unreadable field, so a nullopt return needs no further
  // message.
  const auto w = whole->Take(Get_Prompter());
  if (!w) return std::nullopt;
  // The hidden inch input is not read at all.
  if (FUnits == kMeters) return std::pair{static_cast<float>(*w), 0.0f};
  const auto s = sub->Take(Get_Prompter());
  if (!s) return std::nullopt;
  return std::pair{static_cast<float>(*w), static_cast<float>(*s)};
}

void TfrmRange::combo420_UnitsChange() {
  const int to = combo420_Units->currentIndex();
  // Choosing the entry already in force changes nothing.
  if (to == FUnits) return;
  // Rows: 4 mA, then 20 mA; whole unit, then sub-unit.
  const std::array<std::pair<NumberField*, NumberField*>, 2> rows{
      {{Ed4maDistanceH, Ed4maDistanceL}, {Ed20maDistanceH, Ed20maDistanceL}}};
  std::array<std::pair<float, float>, 2> values{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Both rows are read in the old unit before any is rewritten, so a failed read leaves all four
    // inputs untouched.
    const auto row = Row(rows[i].first, rows[i].second);
    if (!row) {
      // The inputs still hold the old unit, so the selection must say so too.
      combo420_Units->setCurrentIndex(FUnits);
      return;
    }
    values[i] = *row;
  }
  // The new unit's decimals are set before Show_Row, so the converted values show with them.
  Set_Units(to);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    float whole = 0, sub = 0;
    if (to == kMeters) {
      float meters = 0, centimeters = 0;
      Feet_Inches_To_Metric(values[i].first, values[i].second, meters, centimeters);
      // The metric result becomes one meter value: 1 m and 52.4 cm give 1 + 0.524 = 1.524.
      whole = meters + centimeters * kMetersPerCentimeter;
    } else {
      // From meters the sub value is 0, as Row returned it; feet and inches come back in whole and
      // sub.
      Metric_To_Feet_Inches(values[i].first, values[i].second, whole, sub);
    }
    Show_Row(rows[i].first, rows[i].second, whole, sub);
  }
  Clear_Negative_Distance();
  // FUnits changes only after the conversion went through; the combo already shows the new unit.
  FUnits = to;
  // A unit change counts as a change even when nothing was typed, so Save goes on to check and
  // write.
  ValueChange = true;
}

void TfrmRange::Clear_Negative_Distance() {
  // Checked in the order 4 mA whole, 4 mA sub, 20 mA whole, 20 mA sub; after the first negative is
  // zeroed, the rest stay as they are.
  for (NumberField* e : {Ed4maDistanceH, Ed4maDistanceL, Ed20maDistanceH, Ed20maDistanceL}) {
    if (NegativeNumber(e)) {
      e->setText(QStringLiteral("0"));
      return;
    }
  }
}

void TfrmRange::RX_LED_ON() {
  // Restart a waiting step's interval; a dialog waiting for the operator stays waiting.
  const bool stepping = QueryTimer->Enabled();
  QueryTimer->setEnabled(false);
  TTankDialog::RX_LED_ON();
  if (stepping) QueryTimer->setEnabled(true);
}

void TfrmRange::Set_Units(int units) {
  const bool metric = units == kMeters;
  const QString whole = metric ? QStringLiteral("Meters") : QStringLiteral("Feet");
  lblDistanceH->setText(whole);
  // The inch column's text never changes; it is only hidden for meters.
  lblDistanceL->setText(QStringLiteral("Inches"));
  lblDistanceL->setVisible(!metric);
  for (const auto& [edit, point] :
       {std::pair{Ed20maDistanceH, "20 mA"}, {Ed4maDistanceH, "4 mA"}}) {
    // Names read like "20 mA Feet" or "4 mA Meters".
    edit->Set_Name(QStringLiteral("%1 %2").arg(QLatin1String(point), whole));
    // Whole feet take no decimals; meters take kMeterDecimals, so a centimetre value keeps its
    // tenth of a millimetre.
    edit->Set_Decimals(metric ? kMeterDecimals : 0);
  }
  for (const auto& [edit, point] :
       {std::pair{Ed20maDistanceL, "20 mA"}, {Ed4maDistanceL, "4 mA"}}) {
    edit->Set_Name(QStringLiteral("%1 Inches").arg(QLatin1String(point)));
    edit->Set_Decimals(kInchDecimals);
    edit->setVisible(!metric);
  }
}

}  // namespace tv
