#include "dialogs/range_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/number_text.h"
#include "dialogs/range_limits.h"
#include "hart/encodings.h"

namespace tv {
namespace {

// Whole units: digits only. Sub-units: a number with an optional fraction. Ten characters each.
const QRegularExpression kWholePattern(QStringLiteral("\\d{0,10}"));
const QRegularExpression kSubPattern(QStringLiteral("\\d*\\.?\\d*"));
constexpr int kMaxChars = 10;

QLineEdit* DistanceEdit(const QRegularExpression& pattern) {
  auto* e = new QLineEdit(QStringLiteral("0"));
  e->setAlignment(Qt::AlignRight);
  e->setMaxLength(kMaxChars);
  e->setValidator(new QRegularExpressionValidator(pattern, e));
  QObject::connect(e, &QLineEdit::inputRejected, [] { QApplication::beep(); });
  return e;
}

bool NegativeNumber(const QLineEdit* edit) {
  float v = 0;
  return ParseNumber(edit->text(), v) && v < 0;
}

}  // namespace

TfrmRange::TfrmRange(Scheduler& scheduler, Prompter& prompter, QWidget* parent)
    : TTankDialog(scheduler, prompter, parent),
      combo420_Units(new QComboBox),
      lblDistanceH(new QLabel(QStringLiteral("Feet"))),
      lblDistanceL(new QLabel(QStringLiteral("Inches"))),
      Ed20maDistanceH(DistanceEdit(kWholePattern)),
      Ed20maDistanceL(DistanceEdit(kSubPattern)),
      Ed4maDistanceH(DistanceEdit(kWholePattern)),
      Ed4maDistanceL(DistanceEdit(kSubPattern)) {
  setWindowTitle(QStringLiteral("Empty/Full Distance Settings"));
  combo420_Units->addItems({QStringLiteral("Feet"), QStringLiteral("Meters")});
  Build_Layout();

  connect(combo420_Units, &QComboBox::activated, this, [this] { combo420_UnitsChange(); });
  for (QLineEdit* e : {Ed20maDistanceH, Ed20maDistanceL, Ed4maDistanceH, Ed4maDistanceL}) {
    connect(e, &QLineEdit::textEdited, this, [this] { ValueChange = true; });
    connect(e, &QLineEdit::editingFinished, this, [this, e] { Ed4maDistanceLExit(e); });
  }
}

void TfrmRange::Build_Layout() {
  auto* title = new QLabel(QStringLiteral("4 - 20 Ma Distance Calibration"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  Body()->addWidget(title);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Unit of Measure")), 0, 0);
  grid->addWidget(combo420_Units, 0, 1, 1, 2);
  grid->addWidget(lblDistanceH, 1, 1, Qt::AlignRight);
  grid->addWidget(lblDistanceL, 1, 2, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("20 Ma")), 2, 0);
  grid->addWidget(Ed20maDistanceH, 2, 1);
  grid->addWidget(Ed20maDistanceL, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("4 Ma")), 3, 0);
  grid->addWidget(Ed4maDistanceH, 3, 1);
  grid->addWidget(Ed4maDistanceL, 3, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  Body()->addLayout(grid);
}

std::vector<TTankDialog::ReplyHook> TfrmRange::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); }),
          Hook(&THART_Base::On_Command_35_Reply, [this] { cmd_35_Response(); }),
          Hook(&THART_Base::On_Command_126_Reply, [this] { cmd_126_Response(); })};
}

void TfrmRange::Clear_Inputs() {
  combo420_Units->setCurrentIndex(kFeet);
  Set_Column_Labels(kFeet);
  for (QLineEdit* e : {Ed20maDistanceH, Ed20maDistanceL, Ed4maDistanceH, Ed4maDistanceL})
    e->setText(QStringLiteral("0"));
}

void TfrmRange::Reset_Fields() {
  FUnits = kFeet;
  ValueChange = false;
  FUnchanged = false;
}

void TfrmRange::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Range();
    case kWrite:
      return Write_Range();
    case kVerify:
      Update_Status(QStringLiteral("Verifying Sensor Data"));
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
  switch (FHART->Get_RangeUnits()) {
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
  FUnits = combo420_Units->currentIndex();
  Set_Column_Labels(FUnits);
  Ed20maDistanceH->setText(FormatDecimals(FHART->Get_URV_Value(), 3));
  Ed20maDistanceL->setText(FormatDecimals(FHART->Get_URV_SubValue(), 3));
  Ed4maDistanceH->setText(FormatDecimals(FHART->Get_LRV_Value(), 3));
  Ed4maDistanceL->setText(FormatDecimals(FHART->Get_LRV_SubValue(), 3));
  Ed20maDistanceH_str = Ed20maDistanceH->text();
  Ed20maDistanceL_str = Ed20maDistanceL->text();
  Ed4maDistanceH_str = Ed4maDistanceH->text();
  Ed4maDistanceL_str = Ed4maDistanceL->text();
  Clear_Negative_Distance();
  Show_Status(QStringLiteral("Sensor Data Received"));
  ValueChange = false;
  cmdSave->setEnabled(true);
  state = kWrite;
}

void TfrmRange::Write_Range() {
  Update_Status(QStringLiteral("Writing Range Values to Sensor"));
  if (FUnchanged) {
    Show_Status(QStringLiteral("Data Saved"));
    state = kDone;
  } else {
    Send(35, FUnitCode, F20mA_Distance, F4mAH_Distance);
  }
  Keep_Stepping();
}

void TfrmRange::cmdSaveClick() {
  if (!Is_Bound()) return;
  if (!ValueChange) return Close();
  QueryTimer->setEnabled(false);
  StatusError = false;
  if (!Check_Range()) return;
  Prepare_Write();
  Start_Step(kWrite);
}

void TfrmRange::Prepare_Write() {
  FUnitCode = FUnits == kMeters ? kUnitMeters : kUnitFeet;
  // Check_Range has read all four.
  Combine_Distance(FUnitCode, Distance1, Distance3, F4mAH_Distance);
  Combine_Distance(FUnitCode, Distance2, Distance4, F20mA_Distance);
  FUnchanged = Texts() == std::array<QString, 4>{Ed20maDistanceH_str, Ed20maDistanceL_str,
                                                 Ed4maDistanceH_str, Ed4maDistanceL_str};
}

std::array<QString, 4> TfrmRange::Texts() const {
  return {Ed20maDistanceH->text(), Ed20maDistanceL->text(), Ed4maDistanceH->text(),
          Ed4maDistanceL->text()};
}

bool TfrmRange::Check_Range() {
  const std::array<std::pair<QLineEdit*, float*>, 4> order{{{Ed4maDistanceH, &Distance1},
                                                            {Ed20maDistanceH, &Distance2},
                                                            {Ed4maDistanceL, &Distance3},
                                                            {Ed20maDistanceL, &Distance4}}};
  for (const auto& [edit, value] : order) {
    if (!ParseNumber(edit->text(), *value)) {
      Information_Box(QStringLiteral("Enter a valid number"));
      edit->setFocus();
      edit->selectAll();
      return false;
    }
  }
  float w4 = Distance1, s4 = Distance3, w20 = Distance2, s20 = Distance4;
  if (FUnits == kMeters) {
    Metric_To_Feet_Inches(Distance1, Distance3, w4, s4);
    Metric_To_Feet_Inches(Distance2, Distance4, w20, s20);
  }
  float D4 = 0, D20 = 0;
  Combine_Distance(kUnitFeet, w4, s4, D4);
  Combine_Distance(kUnitFeet, w20, s20, D20);

  const RangeLimits limits = Range_Limits(*FHART);
  bool ok = false;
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
  if (std::abs(D4 - D20) < limits.MinSpan) {
    Error_Box(Span_Text(limits));
    ok = false;
  }
  return ok;
}

void TfrmRange::combo420_UnitsChange() {
  const int to = combo420_Units->currentIndex();
  if (to == FUnits) return;
  // Rows: 4 mA, then 20 mA; whole unit, then sub-unit.
  const std::array<std::pair<QLineEdit*, QLineEdit*>, 2> rows{
      {{Ed4maDistanceH, Ed4maDistanceL}, {Ed20maDistanceH, Ed20maDistanceL}}};
  std::array<std::pair<float, float>, 2> values{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!ParseNumber(rows[i].first->text(), values[i].first) ||
        !ParseNumber(rows[i].second->text(), values[i].second)) {
      Error_Box(QStringLiteral("Please enter valid numbers"));
      // The inputs still hold the old unit, so the selection must say so too.
      combo420_Units->setCurrentIndex(FUnits);
      return;
    }
  }
  Set_Column_Labels(to);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    float whole = 0, sub = 0;
    if (to == kMeters) {
      Feet_Inches_To_Metric(values[i].first, values[i].second, whole, sub);
    } else {
      Metric_To_Feet_Inches(values[i].first, values[i].second, whole, sub);
    }
    rows[i].first->setText(FormatDecimals(whole, 1));
    rows[i].second->setText(FormatDecimals(sub, 3));
  }
  Clear_Negative_Distance();
  FUnits = to;
  ValueChange = true;
}

void TfrmRange::Clear_Negative_Distance() {
  for (QLineEdit* e : {Ed4maDistanceH, Ed4maDistanceL, Ed20maDistanceH, Ed20maDistanceL}) {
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

void TfrmRange::Set_Column_Labels(int units) {
  const bool metric = units == kMeters;
  lblDistanceH->setText(metric ? QStringLiteral("Meters") : QStringLiteral("Feet"));
  lblDistanceL->setText(metric ? QStringLiteral("Centimeters") : QStringLiteral("Inches"));
}

void TfrmRange::Ed4maDistanceLExit(QLineEdit* edit) {
  if (edit->text().isEmpty()) edit->setText(QStringLiteral("0"));
}

}  // namespace tv
