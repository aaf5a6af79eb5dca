#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "inventory/strapping_table.h"
#include "store/records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace tv {

class NumberField;
class StrappingEditor;
class TankShapePicture;

// "Tank Settings": what the tank is (name, location, material), its shape and dimensions, the
// units its level, volume and mass are shown in, its density, its alarm limits and what its
// panel shows. Checked as a whole on Save and handed to `save`, which writes the row and its
// strapping table in one transaction.
class TTankSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TTankSettingsDialog(QWidget* parent = nullptr);

  // Shows the tank's settings.
  void Bind(const TTank_Record& tank, const StrappingTable& strapping);
  // Writes the settings; returns why it could not (empty: written).
  std::function<std::string(const TTank_Record&, const StrappingTable&)> save;
  // The settings as last saved.
  const TTank_Record& Saved() const { return saved_; }
  const StrappingTable& SavedStrapping() const { return savedStrapping_; }

  void cmdSaveClick();

  QTabWidget* const tabs;
  QLineEdit* const edName;
  QLineEdit* const edLocation;
  QLineEdit* const edMaterial;
  QComboBox* const cbShape;
  TankShapePicture* const picShape;
  QComboBox* const cbLengthUnit;
  NumberField* const edHeight;
  NumberField* const edDiameter;
  NumberField* const edLength;
  QLabel* const lblLength;
  NumberField* const edWidth;
  QComboBox* const cbVolumeUnit;
  QComboBox* const cbMassUnit;
  NumberField* const edDensity;
  QLabel* const lblDensityUnit;
  QCheckBox* const cbLevelAlarms;
  NumberField* const edHighLevel;
  NumberField* const edLowLevel;
  QCheckBox* const cbPercentAlarms;
  NumberField* const edHighPercent;
  NumberField* const edLowPercent;
  QCheckBox* const cbHeightAlarm;
  NumberField* const edMaxHeight;
  NumberField* const edDeadband;
  StrappingEditor* const strapping;
  QCheckBox* const cbShowLevel;
  QCheckBox* const cbShowVolume;
  QCheckBox* const cbShowMass;
  QCheckBox* const cbShowPercent;
  QCheckBox* const cbShowName;
  QCheckBox* const cbShowLocation;
  QCheckBox* const cbShowMaterial;
  QLabel* const lblProblem;

 private:
  QWidget* Build_Tank_Page();
  QWidget* Build_Alarms_Page();
  QWidget* Build_Panel_Page();
  void Shape_Changed();
  void Length_Unit_Changed();
  void Units_Changed();
  // The edited record, or empty with `problem` naming the first bad field (and focus on it).
  bool Read_Fields(TTank_Record& tank, StrappingTable& table, QString& problem);
  std::vector<NumberField*> Length_Fields() const;

  TTank_Record bound_;
  TTank_Record saved_;
  StrappingTable savedStrapping_;
  int lengthUnit_ = 44;
};

}  // namespace tv
