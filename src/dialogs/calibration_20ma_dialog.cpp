/*
 * Sets the sensor's 4 mA or 20 mA point to the distance it measures now. Set_Point chooses the end
 * before binding, and Clear_Inputs titles the dialog for that end. The kShow step asks the
 * question with the distance and adds a note when the new point would invert the output. Yes is
 * enabled only when there is a distance and Check_Span passes. Yes starts kWrite, which sends
 * command 36 or 37; the reply leads to kVerify, which sends command 15, and then to kUpdated and
 * kDone. Every comparison is made in feet, each value converted from the unit the session reports
 * it in.
 */
#include "dialogs/calibration_20ma_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "hart/distance_text.h"
#include "hart/encodings.h"
#include "hart/number_format.h"
#include "widgets/latin1_text.h"
#include "widgets/number_text.h"

namespace tv {
namespace {

// Convert_To_Feet writes its result back into its argument, so the copy is converted and returned,
// which lets callers convert inline.
float Feet(float value, int units) {
  Convert_To_Feet(value, units);
  return value;
}

}  // namespace

Tfrm20mA_Calibration::Tfrm20mA_Calibration(Scheduler& scheduler, Prompter& prompter,
                                           QWidget* parent)
    : TTankDialog(scheduler, prompter, parent), lblDisplay(new QLabel) {
  cmdSave->setText(QStringLiteral("Yes"));
  cmdCancel->setText(QStringLiteral("No"));
  QFont bigger = lblDisplay->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
  lblDisplay->setFont(bigger);
  // A minimum of two text lines gives room for a question with the inversion note on its own
  // second line.
  lblDisplay->setMinimumHeight(lblDisplay->fontMetrics().height() * 2);
  Body()->addWidget(lblDisplay);
}

int Tfrm20mA_Calibration::ShowModal(TankController& ATankFrame, bool Set20mA, const Runner& run) {
  // Form_20mA must be set before the base ShowModal runs, because Clear_Inputs and the question
  // both read it.
  Set_Point(Set20mA);
  return TTankDialog::ShowModal(ATankFrame, run);
}

std::vector<TTankDialog::ReplyHook> Tfrm20mA_Calibration::Reply_Hooks() {
  return {Hook(&THART_Base::On_Command_36_Reply, [this] { cmd_36_Response(); }),
          Hook(&THART_Base::On_Command_37_Reply, [this] { cmd_37_Response(); }),
          Hook(&THART_Base::On_Command_15_Reply, [this] { cmd_15_Response(); })};
}

void Tfrm20mA_Calibration::Clear_Inputs() {
  setWindowTitle(Form_20mA ? QStringLiteral("20mA Distance Calibration")
                           : QStringLiteral("4mA Distance Calibration"));
  // Before any data arrives, the label shows only the question, with its trailing space trimmed
  // off; kShow adds the distance later.
  lblDisplay->setText(Question().trimmed());
}

void Tfrm20mA_Calibration::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Question();
    case kWrite:
      Show_Status(QStringLiteral("Writing Distance to Sensor"));
      // Command 36 sets the 20 mA point and 37 the 4 mA point; both replies lead from kWrite to
      // kVerify.
      Send(Form_20mA ? 36 : 37);
      return Keep_Stepping();
    case kVerify:
      Show_Status(QStringLiteral("Verifying Sensor Data"));
      Send(15);
      return Keep_Stepping();
    case kUpdated:
      return Succeed(kDone, QStringLiteral("Sensor Updated"));
    case kDone:
      return Close();
    default:  // waiting for Yes or No
      return;
  }
}

void Tfrm20mA_Calibration::Show_Question() {
  Show_Status(QStringLiteral("Sensor Data Received"));
  // kWaiting is -1, which falls to the default case, so Perform_Step does nothing until Yes or No
  // is pressed.
  state = kWaiting;
  // A sensor that reports no distance has none to offer: only No remains.
  if (FHART->is_PV_NaN()) {
    lblDisplay->setText(QStringLiteral("The sensor reports no distance to set the %1 point to.")
                            .arg(Form_20mA ? QStringLiteral("20mA") : QStringLiteral("4mA")));
    cmdSave->setEnabled(false);
    return;
  }
  lblDisplay->setText(Question() + Distance_Text() + Inverted_Note());
  // When the span is too small the operator is told at once, and only No remains.
  cmdSave->setEnabled(Check_Span());
}

// The point set here on the wrong side of the other one turns the output round: the question
// says so before Yes.
QString Tfrm20mA_Calibration::Inverted_Note() const {
  const float distance = Feet(FHART->Get_PV(), FHART->Get_PV_units());
  const float otherEnd = Other_End_In_Feet();
  // For the 20 mA point, a distance of 30 ft against an LRV of 25 ft gives 30 > 25, so the output
  // inverts. For the 4 mA point, 10 ft against a URV of 12 ft gives 10 < 12, which also inverts.
  const bool inverted = Form_20mA ? distance > otherEnd : distance < otherEnd;
  if (!inverted) return {};
  return Form_20mA ? QStringLiteral(
                         "\nThe 20 mA point would lie beyond the 4 mA point: the "
                         "output would be inverted, the loop current rising as the "
                         "level falls.")
                   : QStringLiteral(
                         "\nThe 4 mA point would lie nearer than the 20 mA point: the "
                         "output would be inverted, the loop current rising as the "
                         "level falls.");
}

float Tfrm20mA_Calibration::Other_End_In_Feet() const {
  // For the 20 mA point the other end is the LRV, and for the 4 mA point it is the URV; both are
  // in the range units.
  return Feet(Form_20mA ? FHART->Get_LRV() : FHART->Get_URV(), FHART->Get_RangeUnits());
}

QString Tfrm20mA_Calibration::Question() const {
  return Form_20mA ? QStringLiteral("Set 20mA distance to ")
                   : QStringLiteral("Set 4mA distance to ");
}

// Feet and inches or metres and centimetres; inches or centimetres alone.
QString Tfrm20mA_Calibration::Distance_Text() const {
  if (const auto metric = Metric_Distance_Text(FHART->Get_PV(), FHART->Get_PV_units()))
    return QString::fromStdString(*metric);
  const QString value = FormatDecimals(FHART->Get_PV_value(), 3) + QLatin1Char(' ') +
                        FromLatin1(FHART->Get_PV_value_Unit());
  // Feet gives a value, a unit, a sub-value and a sub-unit; inches gives the value alone. Any
  // other non-metric unit gives empty text, so the question ends at "to ".
  switch (FHART->Get_PV_units()) {
    case kUnitFeet:
      return value + QLatin1Char(' ') + FormatDecimals(FHART->Get_PV_SubValue(), 3) +
             QLatin1Char(' ') + FromLatin1(FHART->Get_PV_subValue_Unit());
    case kUnitInches:
      return value;
    default:
      return {};
  }
}

// The minimum span comes with the sensor limits, in their unit (as the range dialog reads it);
// it is converted and named in that unit, which need not be the range's.
bool Tfrm20mA_Calibration::Check_Span() {
  const int spanUnits = FHART->Get_SensorLimitUnits();
  const float distance = Feet(FHART->Get_PV(), FHART->Get_PV_units());
  const float span = Feet(FHART->Get_MinimumSpan(), spanUnits);
  // With a distance of 10 ft, another end at 10.4 ft and a minimum span of 0.5 ft, the gap of 0.4
  // is too small: an error box is shown and false is returned.
  if (std::abs(distance - Other_End_In_Feet()) >= span) return true;
  const auto metric = Metric_Distance_Text(FHART->Get_MinimumSpan(), spanUnits);
  // Without metric text, the span is printed to one decimal and followed by the name of its own
  // unit.
  const std::string spanText =
      metric ? *metric : FormatNumber(FHART->Get_MinimumSpan(), 1) + ' ' + UnitName(spanUnits);
  Error_Box(QStringLiteral("STOP: the sensor requires a minimum span of ") +
            QString::fromStdString(spanText) + QLatin1Char('!'));
  return false;
}

void Tfrm20mA_Calibration::cmdSaveClick() {
  // Yes is disabled in these cases, but a direct call still does nothing unless the dialog is
  // bound and the sensor reports a distance.
  if (!Is_Bound() || FHART->is_PV_NaN()) return;
  StatusError = false;
  QueryTimer->setEnabled(false);
  Start_Step(kWrite);
}

}  // namespace tv
