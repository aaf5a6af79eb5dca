#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;

namespace tv {

class TankController;
class THART_Base;
struct SplitDistance;

// The dialogs a row of the calibration data view opens.
enum class CalibrationEditor {
  Range,
  Damping,
  LOE_Alarm,
  Blanking,
  Button,
  HART_Tags,
  PollingAddress,
  LowDielectric,
  Antenna,
  SolidLiquid,
  Vaporized,
  Pipe,
  FlatTop,
};

// "Calibration Data": twenty name/value rows of the configuration the tank's session holds (it
// sends nothing itself), radar or ultrasonic by the tank's device type. A double click on a row
// opens the dialog that edits it, through the program's own command for that dialog; the rows
// are then shown again. Double clicking "Maximum Temperature" switches between Celsius and
// Fahrenheit. A pipe change that stopped the data link closes the view with the result 1.
class TfrmShowCalibration : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 20;

  explicit TfrmShowCalibration(QWidget* parent = nullptr);

  // Binds the tank, builds the rows and runs modally (exec() unless a runner is given); returns
  // ExitValue: 0, or 1 when a pipe change from here stopped the data link.
  using Runner = std::function<int(QDialog&)>;
  // `tank` names the tank in the title.
  int ShowModal(TankController& ATankFrame, const QString& tank = {}, const Runner& run = {});

  // Fills Calibration_Name and Calibration_Value for row 0..19.
  void Get_Calibration_row(int row);
  // The list afresh, rows 0 to 19.
  void FormShow();
  // The selected row's editor (nothing when no row is selected).
  void ListViewDblClick();
  bool FormCloseQuery();

  // Runs the program's command for an editor, pausing and resuming the tank around it.
  std::function<void(CalibrationEditor)> Open_Editor;
  // Whether the last pipe change stopped the data link.
  std::function<bool()> Must_Exit;

  bool Is_Bound() const { return FHART != nullptr; }
  bool Get_Show_Celcius() const { return Show_Celcius; }
  int Get_ExitValue() const { return ExitValue; }
  // The editor a row opens for the bound tank, if any.
  std::optional<CalibrationEditor> Editor_Of_Row(int row) const;

  QTreeWidget* const ListView;
  QPushButton* const cmdClose;
  QString Calibration_Name;
  QString Calibration_Value;

  void done(int r) override;

 private:
  bool Is_Ultrasonic() const;
  bool Is_Revision_2() const;
  QString Distance(float value, int units, const SplitDistance& split, int subDecimals) const;
  QString Loss_Of_Echo_Current() const;
  QString Loss_Of_Echo_Time() const;
  QString Maximum_Temperature() const;
  void Refresh_Values();

  THART_Base* FHART = nullptr;
  TankController* FTankFrame = nullptr;
  bool Show_Celcius = true;
  int ExitValue = 0;
};

}  // namespace tv
