#include "dialogs/calibration_20ma_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/number_text.h"
#include "hart/encodings.h"
#include "widgets/latin1_text.h"

namespace tv {

Tfrm20mA_Calibration::Tfrm20mA_Calibration(Scheduler& scheduler, Prompter& prompter,
                                           QWidget* parent)
    : TTankDialog(scheduler, prompter, parent), lblDisplay(new QLabel) {
  cmdSave->setText(QStringLiteral("Yes"));
  cmdCancel->setText(QStringLiteral("No"));
  QFont bigger = lblDisplay->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
  lblDisplay->setFont(bigger);
  lblDisplay->setMinimumHeight(lblDisplay->fontMetrics().height() * 2);
  Body()->addWidget(lblDisplay);
}

int Tfrm20mA_Calibration::ShowModal(TankController& ATankFrame, bool Set20mA, const Runner& run) {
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
  lblDisplay->setText(Question().trimmed());
}

void Tfrm20mA_Calibration::Perform_Step() {
  switch (state) {
    case kShow:
      return Show_Question();
    case kWrite:
      Show_Status(QStringLiteral("Writing Distance to Sensor"));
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
  state = kWaiting;
  // A sensor that reports no distance has none to offer: only No remains.
  if (FHART->is_PV_NaN()) {
    lblDisplay->setText(QStringLiteral("The sensor reports no distance to set the %1 point to.")
                            .arg(Form_20mA ? QStringLiteral("20mA") : QStringLiteral("4mA")));
    cmdSave->setEnabled(false);
    return;
  }
  lblDisplay->setText(Question() + Distance_Text());
  // When the span is too small the operator is told at once, and only No remains.
  cmdSave->setEnabled(Check_Span());
}

QString Tfrm20mA_Calibration::Question() const {
  return Form_20mA ? QStringLiteral("Set 20mA distance to ")
                   : QStringLiteral("Set 4mA distance to ");
}

// Feet and inches or metres and centimetres; inches or centimetres alone.
QString Tfrm20mA_Calibration::Distance_Text() const {
  const QString value = FormatDecimals(FHART->Get_PV_value(), 3) + QLatin1Char(' ') +
                        FromLatin1(FHART->Get_PV_value_Unit());
  switch (FHART->Get_PV_units()) {
    case kUnitFeet:
    case kUnitMeters:
      return value + QLatin1Char(' ') + FormatDecimals(FHART->Get_PV_SubValue(), 3) +
             QLatin1Char(' ') + FromLatin1(FHART->Get_PV_subValue_Unit());
    case kUnitInches:
    case kUnitCentimeters:
      return value;
    default:
      return {};
  }
}

// The minimum span comes with the sensor limits, in their unit (as the range dialog reads it);
// it is converted and named in that unit, which need not be the range's.
bool Tfrm20mA_Calibration::Check_Span() {
  const int spanUnits = FHART->Get_SensorLimitUnits();
  float distance = FHART->Get_PV();
  Convert_To_Feet(distance, FHART->Get_PV_units());
  float otherEnd = Form_20mA ? FHART->Get_LRV() : FHART->Get_URV();
  Convert_To_Feet(otherEnd, FHART->Get_RangeUnits());
  float span = FHART->Get_MinimumSpan();
  Convert_To_Feet(span, spanUnits);
  if (std::abs(distance - otherEnd) >= span) return true;
  Error_Box(QStringLiteral("STOP: the sensors requires a minimum span of ") +
            FormatDecimals(FHART->Get_MinimumSpan(), 1) + QLatin1Char(' ') +
            QString::fromStdString(UnitName(spanUnits)) + QLatin1Char('!'));
  return false;
}

void Tfrm20mA_Calibration::cmdSaveClick() {
  if (!Is_Bound() || FHART->is_PV_NaN()) return;
  StatusError = false;
  QueryTimer->setEnabled(false);
  Start_Step(kWrite);
}

}  // namespace tv
