/*
 * Lists twenty rows of calibration and configuration values held by the bound tank's HART session,
 * and opens an editor when a row is double-clicked. ShowModal binds the tank controller and its
 * session, then FormShow builds the list. Get_Calibration_row fills the shared Calibration_Name
 * and Calibration_Value fields for one row, and FormShow and Refresh_Values copy them into the
 * list item at the same index. Two tests choose the labels, values and editors of rows 11 and 13
 * to 17: whether the tank's device ID is the ultrasonic one, and whether the sensor's software
 * revision is at least 2. Closing clears both bindings, after which row builds and double clicks
 * do nothing.
 */
#include "dialogs/calibration_data_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/flat_top_dialog.h"
#include "hart/distance_text.h"
#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "tank/tank_controller.h"
#include "widgets/latin1_text.h"
#include "widgets/number_text.h"
#include "widgets/tank_title.h"

namespace tv {
namespace {

const QString kCaption = QStringLiteral("Calibration Data");

}  // namespace

namespace {

// Is_Ultrasonic compares the tank's device ID with this value; any other ID, or no tank, gets the
// radar rows.
constexpr int kUltrasonicDeviceType = 0xE281;
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;

QString Enabled(bool on) {
  return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

}  // namespace

TfrmShowCalibration::TfrmShowCalibration(QWidget* parent)
    : QDialog(parent),
      ListView(new QTreeWidget),
      cmdClose(new QPushButton(QStringLiteral("Close"))) {
  setWindowTitle(kCaption);
  setModal(true);
  ListView->setColumnCount(2);
  ListView->setHeaderLabels({QStringLiteral("Name "), QStringLiteral("Value")});
  ListView->setRootIsDecorated(false);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setAllColumnsShowFocus(true);
  ListView->header()->setStretchLastSection(true);
  ListView->setColumnWidth(kNameColumn, 210);
  ListView->setMinimumWidth(480);

  auto* main = new QVBoxLayout(this);
  main->addWidget(ListView);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdClose);
  main->addLayout(buttons);

  cmdClose->setDefault(true);
  // Close runs through the overridden done(), so the bindings are cleared on that path as well.
  connect(cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewDblClick(); });
}

int TfrmShowCalibration::ShowModal(TankController& ATankFrame, const QString& tank,
                                   const Runner& run) {
  setWindowTitle(WithTank(kCaption, tank));
  // Every showing starts in Celsius with ExitValue and the dialog result at 0, whatever an earlier
  // showing left behind.
  Show_Celcius = true;
  FTankFrame = &ATankFrame;
  FHART = &ATankFrame.Get_HART();
  ExitValue = 0;
  setResult(0);
  // The rows are built before the runner or exec() starts, so the list is full when it appears.
  FormShow();
  if (run) {
    // A runner replaces exec() and its return value is ignored; ShowModal always returns
    // ExitValue.
    run(*this);
  } else {
    exec();
  }
  return ExitValue;
}

void TfrmShowCalibration::FormShow() {
  ListView->clear();
  // Spacer and empty rows still get an item, so an item's index always equals its row number;
  // ListViewDblClick and Refresh_Values depend on this.
  for (int row = 0; row < kRows; ++row) {
    Get_Calibration_row(row);
    auto* item = new QTreeWidgetItem(ListView);
    item->setText(kNameColumn, Calibration_Name);
    item->setText(kValueColumn, Calibration_Value);
  }
  // Room for every row and the header, without a scroll bar or empty space below.
  ListView->setMinimumHeight(ListView->sizeHintForRow(0) * kRows +
                             ListView->header()->sizeHint().height() + 2 * ListView->frameWidth() +
                             2);
  // This runs after the list's minimum height is set, so the dialog grows to fit every row.
  adjustSize();
}

bool TfrmShowCalibration::Is_Ultrasonic() const {
  return FTankFrame != nullptr && FTankFrame->Get_Device_ID() == kUltrasonicDeviceType;
}

bool TfrmShowCalibration::Is_Revision_2() const {
  // FHART is dereferenced without a test. Both Get_Calibration_row and Editor_Of_Row check it for
  // null before reaching here. Revision 3 also counts.
  return FHART->Get_SoftwareRevision() >= 2;
}

void TfrmShowCalibration::Get_Calibration_row(int row) {
  // The fields are cleared first, so an unbound view, a spacer, or a row with no content for this
  // sensor gives empty text instead of the previous row's.
  Calibration_Name.clear();
  Calibration_Value.clear();
  if (FHART == nullptr) return;
  THART_Base& h = *FHART;
  const bool ultrasonic = Is_Ultrasonic();
  switch (row) {
    case 0:
      Calibration_Name = QStringLiteral("Sensor Limit:");
      // The sensor limit shows its sub-value to four decimals; the 20 mA and 4 mA distances use
      // three.
      Calibration_Value = Distance(h.Get_LimitUpper(), h.Get_SensorLimitUnits(),
                                   {h.Get_USL_Value(), h.Get_USL_Value_Unit(), h.Get_USL_SubValue(),
                                    h.Get_USL_SubValue_Unit()},
                                   4);
      break;
    case 1:
      Calibration_Name = QStringLiteral("20 mA Distance:");
      Calibration_Value = Distance(h.Get_URV(), h.Get_RangeUnits(),
                                   {h.Get_URV_Value(), h.Get_URV_Value_Unit(), h.Get_URV_SubValue(),
                                    h.Get_URV_SubValue_Unit()},
                                   3);
      break;
    case 2:
      Calibration_Name = QStringLiteral("4 mA Distance:");
      Calibration_Value = Distance(h.Get_LRV(), h.Get_RangeUnits(),
                                   {h.Get_LRV_Value(), h.Get_LRV_Value_Unit(), h.Get_LRV_SubValue(),
                                    h.Get_LRV_SubValue_Unit()},
                                   3);
      break;
    case 3:
      Calibration_Name = QStringLiteral("Damping:");
      // A damping value up to 1.0 reads Disabled: 0.5 shows Disabled, while 2.5 is printed with
      // four decimals.
      Calibration_Value = h.Get_DampingValue() <= 1.0f ? QStringLiteral("Disabled")
                                                       : FormatDecimals(h.Get_DampingValue(), 4);
      break;
    case 4:
      Calibration_Name = QStringLiteral("Loss of Echo Current:");
      Calibration_Value = Loss_Of_Echo_Current();
      break;
    case 5:
      Calibration_Name = QStringLiteral("Loss of Echo Time:");
      Calibration_Value = Loss_Of_Echo_Time();
      break;
    case 6:
      Calibration_Name = QStringLiteral("20 mA Blanking:");
      // Any nonzero blanking code counts as enabled, not only 1.
      Calibration_Value = Enabled(h.Get_20Ma_Blanking() != 0);
      break;
    case 7:
      Calibration_Name = QStringLiteral("Button State:");
      Calibration_Value = Enabled(h.Get_Button_Enabled());
      break;
    case 8:
      Calibration_Name = QStringLiteral("Current Signaling:");
      Calibration_Value = FromLatin1(h.Get_CurrentModeString());
      break;
    case 9:
      Calibration_Name = QStringLiteral("Firmware:");
      Calibration_Value = FromLatin1(h.Get_Firmware_String());
      break;
    case 10:
      Calibration_Name = QStringLiteral("Polling Address/Sensor ID:");
      Calibration_Value = QString::number(h.Get_PollingAddress());
      break;
    case 11:
      Calibration_Name =
          ultrasonic ? QStringLiteral("Ultrasonic Frequency:") : QStringLiteral("Radar Frequency:");
      Calibration_Value = FromLatin1(h.Get_FrequencyStr());
      break;
    case 13:
      if (ultrasonic) {
        Calibration_Name = QStringLiteral("Solid/Liquid Material");
        Calibration_Value = Enabled(h.Get_Ultrasonic_Solid_Liquid_Material_Enabled());
      } else {
        Calibration_Name = QStringLiteral("Low Dielectric:");
        Calibration_Value = Enabled(h.Get_LowDielectric() != 0);
      }
      break;
    case 14:
      if (ultrasonic) {
        Calibration_Name = QStringLiteral("Vaporized Liquid");
        Calibration_Value = Enabled(h.Get_Vaporize_Liquid());
      } else {
        Calibration_Name = QStringLiteral("Antenna Extension:");
        // Codes other than 0, 1 and 2 leave the value empty. The antenna dialog shows such codes
        // as "No Extension".
        const std::uint8_t antenna = h.Get_Antenna();
        if (antenna == 0) Calibration_Value = QStringLiteral("None");
        if (antenna == 1) Calibration_Value = QStringLiteral("6 inch");
        if (antenna == 2) Calibration_Value = QStringLiteral("8 inch");
      }
      break;
    case 15:
      if (ultrasonic) {
        Calibration_Name = QStringLiteral("Burst Time");
        Calibration_Value = QString::number(h.Get_Ultrasonic_Burst_Power());
      } else if (Is_Revision_2()) {
        Calibration_Name = QStringLiteral("Pipe Status");
        // Only a pipe status of 1 reads as a configured pipe; every other value reads No Pipe.
        Calibration_Value = h.Pipe_Status() == 1 ? QStringLiteral("Configured for 2\" Pipe")
                                                 : QStringLiteral("No Pipe");
      }
      break;
    case 16:
      if (ultrasonic) {
        Calibration_Name = QStringLiteral("Filter Width");
        Calibration_Value = QString::number(h.Get_Ultrasonic_Filter());
      } else if (Is_Revision_2()) {
        Calibration_Name = QStringLiteral("Flat Tank Filter");
        Calibration_Value = TfrmFlatTopEchoFilter::Setting_Text(h.get_FlatTopEchoFilter());
      }
      break;
    case 17:
      if (ultrasonic) {
        Calibration_Name = QStringLiteral("Maximum Temperature");
        // The unit follows Show_Celcius, which a double click on this row toggles.
        Calibration_Value = Maximum_Temperature();
      }
      break;
    case 19:
      Calibration_Name = QStringLiteral("Serial Number");
      Calibration_Value = FromLatin1(h.Get_Serial_No_str());
      break;
    // Rows outside 0 to 19 also leave both fields empty.
    default:  // 12 and 18 are spacers
      break;
  }
}

// A metric distance as one number in its unit; otherwise the split's value and unit, with a
// sub-unit set the sub-value and its unit after them.
QString TfrmShowCalibration::Distance(float value, int units, const SplitDistance& split,
                                      int subDecimals) const {
  // Metric units give a single number. For other units the split supplies the text: a feet split
  // reads value, unit, sub-value and sub-unit, and a split with an empty sub-unit stops after
  // value and unit.
  if (const auto metric = Metric_Distance_Text(value, units)) return FromLatin1(*metric);
  QString text = FormatDecimals(split.Value, 3) + QLatin1Char(' ') + FromLatin1(split.Value_Unit);
  if (!split.SubValue_Unit.empty())
    text += QLatin1Char(' ') + FormatDecimals(split.SubValue, subDecimals) + QLatin1Char(' ') +
            FromLatin1(split.SubValue_Unit);
  return text;
}

QString TfrmShowCalibration::Loss_Of_Echo_Current() const {
  // Code 1 is the low alarm current, worded "3.5 mA" or "3.8 mA" by sensor type and revision;
  // unknown codes give empty text.
  switch (FHART->Get_LOE_mA()) {
    case 0:
      return QStringLiteral("22mA");
    case 1:
      if (Is_Ultrasonic()) return QStringLiteral("3.5mA");
      return Is_Revision_2() ? QStringLiteral("3.8 mA") : QStringLiteral("3.5 mA");
    case 240:
      return QStringLiteral("Disabled");
    default:
      return {};
  }
}

// A radar reports its minutes as 80, 160 or 240; an ultrasonic sensor as 1 to 4.
QString TfrmShowCalibration::Loss_Of_Echo_Time() const {
  // Both encodings share one switch, so radar 80 and ultrasonic 1 both read "1 minute". Here 240
  // means 3 minutes, whereas in the current field it means Disabled.
  switch (FHART->Get_LOE_Time()) {
    case 0:
      return QStringLiteral("Disabled");
    case 1:
    case 80:
      return QStringLiteral("1 minute");
    case 2:
    case 160:
      return QStringLiteral("2 minutes");
    case 3:
    case 240:
      return QStringLiteral("3 minutes");
    case 4:
      return QStringLiteral("4 minutes");
    default:
      return {};
  }
}

QString TfrmShowCalibration::Maximum_Temperature() const {
  const double celsius = FHART->Get_Ultrasonic_Max_Temperature();
  // For example, 40 C is shown as 40 * 1.8 + 32 = 104 F.
  if (Show_Celcius) return FormatDecimals(celsius, 1) + QStringLiteral(" C");
  return FormatDecimals(celsius * 1.8 + 32, 1) + QStringLiteral(" F");
}

std::optional<CalibrationEditor> TfrmShowCalibration::Editor_Of_Row(int row) const {
  if (FHART == nullptr) return std::nullopt;
  const bool ultrasonic = Is_Ultrasonic();
  // Rows 0, 9, 11, 17 and 19 and the spacers open nothing. On an ultrasonic tank, rows 13, 15 and
  // 16 all open the solid/liquid editor; a radar below revision 2 has no editor on rows 15 and 16.
  switch (row) {
    case 1:
    case 2:
      return CalibrationEditor::Range;
    case 3:
      return CalibrationEditor::Damping;
    case 4:
    case 5:
      return CalibrationEditor::LOE_Alarm;
    case 6:
      return CalibrationEditor::Blanking;
    case 7:
      return CalibrationEditor::Button;
    case 8:
      return CalibrationEditor::HART_Tags;
    case 10:
      return CalibrationEditor::PollingAddress;
    case 13:
      return ultrasonic ? CalibrationEditor::SolidLiquid : CalibrationEditor::LowDielectric;
    case 14:
      return ultrasonic ? CalibrationEditor::Vaporized : CalibrationEditor::Antenna;
    case 15:
      if (ultrasonic) return CalibrationEditor::SolidLiquid;
      if (Is_Revision_2()) return CalibrationEditor::Pipe;
      return std::nullopt;
    case 16:
      if (ultrasonic) return CalibrationEditor::SolidLiquid;
      if (Is_Revision_2()) return CalibrationEditor::FlatTop;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void TfrmShowCalibration::ListViewDblClick() {
  QTreeWidgetItem* item = ListView->currentItem();
  // Clicks do nothing without a current, selected item, and after close has unbound the session.
  if (item == nullptr || !item->isSelected() || FHART == nullptr) return;
  // The item's index is the row number passed to Get_Calibration_row, because FormShow adds one
  // item per row in order.
  const int row = ListView->indexOfTopLevelItem(item);
  // On an ultrasonic tank, row 17 toggles the temperature unit instead of opening an editor, and
  // is then refreshed like the rest.
  if (row == 17 && Is_Ultrasonic()) {
    Show_Celcius = !Show_Celcius;
  } else if (const auto editor = Editor_Of_Row(row)) {
    // With Open_Editor unset no editor runs, but the rows are still refreshed.
    if (const auto open = Open_Editor) open(*editor);
    // Must_Exit is asked only after the pipe editor, and only when it is set. A true answer sets
    // ExitValue to 1, and the view closes after the refresh.
    if (*editor == CalibrationEditor::Pipe && Must_Exit && Must_Exit()) ExitValue = 1;
  } else {
    return;
  }
  // A dialog may have changed more than its own row (the range dialog sets both distances, the
  // loss-of-echo dialog current and time): every row is shown as the session now holds it.
  Refresh_Values();
  ListView->repaint();
  if (ExitValue == 1) done(QDialog::Accepted);
}

void TfrmShowCalibration::Refresh_Values() {
  // The loop also stops at the list's item count, so only items that exist are rewritten.
  for (int row = 0; row < kRows && row < ListView->topLevelItemCount(); ++row) {
    Get_Calibration_row(row);
    QTreeWidgetItem* item = ListView->topLevelItem(row);
    item->setText(kNameColumn, Calibration_Name);
    item->setText(kValueColumn, Calibration_Value);
  }
}

bool TfrmShowCalibration::FormCloseQuery() {
  // Always returns true, so every done() closes the dialog once both bindings are cleared.
  FHART = nullptr;
  FTankFrame = nullptr;
  return true;
}

void TfrmShowCalibration::done(int r) {
  if (!FormCloseQuery()) return;
  QDialog::done(r);
}

}  // namespace tv
