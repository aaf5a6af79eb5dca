/*
 * A modal form for one tank's record, on four tabs: the name texts, shape and dimensions with
 * their units, alarm limits, the strapping table, and which values the panel shows. Bind fills the
 * inputs from a TTank_Record and a table and keeps the record. The shape and unit handlers keep
 * enabled fields, labels and unit captions in step with the choices. Save reads every input over a
 * copy of the bound record, checks it, and passes it to the optional `save` callback. It closes
 * only when no error comes back, leaving the result in saved_ and savedStrapping_. Problems show
 * in red below the tabs.
 */
#include "dialogs/tank_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/strapping_editor.h"
#include "dialogs/tank_shape_picture.h"
#include "inventory/decimal_text.h"
#include "inventory/inventory.h"
#include "inventory/inventory_units.h"
#include "widgets/latin1_text.h"
#include "widgets/number_field.h"

namespace tv {
namespace {

// The most characters each of name, location and material takes; the line edits refuse typing past
// it.
constexpr int kTextLimit = 75;

struct ShapeChoice {
  TankShapeCode Shape;
  const char* Text;
};
// The shape box's order. Each item's data is the shape code, so Choose and Read_Fields go by code,
// not by index.
constexpr ShapeChoice kShapeChoices[] = {
    {TankShapeCode::None, "None (level only)"},
    {TankShapeCode::VerticalCylinder, "Vertical cylinder"},
    {TankShapeCode::HorizontalCylinder, "Horizontal cylinder, flat ends"},
    {TankShapeCode::Rectangular, "Rectangular"},
    {TankShapeCode::Sphere, "Sphere"},
    {TankShapeCode::ConeBottom, "Vertical cylinder, cone bottom"},
    {TankShapeCode::Strapping, "Strapping table"},
};

// Each item's data is the unit code the record stores; the shown symbol is what Units_Changed
// copies into captions.
void FillUnits(QComboBox* box, Quantity kind) {
  for (const InventoryUnit* unit : InventoryUnits(kind))
    box->addItem(QString::fromLatin1(unit->Symbol), unit->Code);
}

// A code not in the box leaves the current choice as it is, since findData gives -1.
void Choose(QComboBox* box, int code) {
  const int index = box->findData(code);
  if (index >= 0) box->setCurrentIndex(index);
}

// Zero shows as an empty field, and ReadNumber reads empty as 0, so unset values survive a round
// trip: Width 0 shows "", which reads back as 0.
QString Number(double value) {
  return value == 0 ? QString() : QString::fromStdString(DecimalText(value));
}

NumberField* NumberEdit(const QString& name) {
  auto* edit = new NumberField(name, 4);
  edit->setAccessibleName(name);
  edit->setMaximumWidth(120);
  return edit;
}

QWidget* WithUnit(NumberField* edit, QLabel* unit) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit);
  layout->addWidget(unit);
  layout->addStretch(1);
  return row;
}

// A number field's value: empty is 0 (not set here); anything but a number of at least 0 names
// the field in `problem`.
bool ReadNumber(NumberField* edit, const QString& what, double& out, QString& problem) {
  // Empty, a number, or anything else. A negative also fails: "-2" in Height gives "The height
  // must be a number of at least 0, not "-2"." and focuses that field.
  const NumberEntry entry = Read_Number(edit->text(), edit->Decimals());
  if (entry.kind == NumberEntry::Kind::Empty) {
    out = 0;
    return true;
  }
  if (entry.kind != NumberEntry::Kind::Number || entry.value < 0) {
    problem = QStringLiteral("%1 must be a number of at least 0, not \"%2\".")
                  .arg(what, edit->text().trimmed());
    edit->setFocus();
    return false;
  }
  out = entry.value;
  return true;
}

}  // namespace

TTankSettingsDialog::TTankSettingsDialog(QWidget* parent)
    : QDialog(parent),
      tabs(new QTabWidget),
      edName(new QLineEdit),
      edLocation(new QLineEdit),
      edMaterial(new QLineEdit),
      cbShape(new QComboBox),
      picShape(new TankShapePicture),
      cbLengthUnit(new QComboBox),
      edHeight(NumberEdit(QStringLiteral("Height"))),
      edDiameter(NumberEdit(QStringLiteral("Diameter"))),
      edLength(NumberEdit(QStringLiteral("Length"))),
      lblLength(new QLabel(QStringLiteral("Length"))),
      edWidth(NumberEdit(QStringLiteral("Width"))),
      cbVolumeUnit(new QComboBox),
      cbMassUnit(new QComboBox),
      edDensity(NumberEdit(QStringLiteral("Density"))),
      lblDensityUnit(new QLabel),
      cbLevelAlarms(new QCheckBox(QStringLiteral("Level alarms"))),
      edHighLevel(NumberEdit(QStringLiteral("High level"))),
      edLowLevel(NumberEdit(QStringLiteral("Low level"))),
      cbPercentAlarms(new QCheckBox(QStringLiteral("Percent alarms"))),
      edHighPercent(NumberEdit(QStringLiteral("High percent"))),
      edLowPercent(NumberEdit(QStringLiteral("Low percent"))),
      cbHeightAlarm(new QCheckBox(QStringLiteral("Maximum height alarm"))),
      edMaxHeight(NumberEdit(QStringLiteral("Maximum height"))),
      edDeadband(NumberEdit(QStringLiteral("Deadband"))),
      strapping(new StrappingEditor),
      cbShowLevel(new QCheckBox(QStringLiteral("Level"))),
      cbShowVolume(new QCheckBox(QStringLiteral("Volume"))),
      cbShowMass(new QCheckBox(QStringLiteral("Mass"))),
      cbShowPercent(new QCheckBox(QStringLiteral("Percent of the tank's height"))),
      cbShowName(new QCheckBox(QStringLiteral("Name"))),
      cbShowLocation(new QCheckBox(QStringLiteral("Location"))),
      cbShowMaterial(new QCheckBox(QStringLiteral("Material"))),
      lblProblem(new QLabel) {
  setWindowTitle(QStringLiteral("Tank Settings"));
  for (QLineEdit* e : {edName, edLocation, edMaterial})
    e->setMaxLength(kTextLimit);
  // The box is filled in kShapeChoices order, with the code as each item's data.
  for (const auto& choice : kShapeChoices)
    cbShape->addItem(QString::fromLatin1(choice.Text), static_cast<int>(choice.Shape));
  FillUnits(cbLengthUnit, Quantity::Length);
  FillUnits(cbVolumeUnit, Quantity::Volume);
  FillUnits(cbMassUnit, Quantity::Mass);
  tabs->addTab(Build_Tank_Page(), QStringLiteral("Tank"));
  tabs->addTab(Build_Alarms_Page(), QStringLiteral("Alarms"));
  tabs->addTab(strapping, QStringLiteral("Strapping table"));
  tabs->addTab(Build_Panel_Page(), QStringLiteral("Panel"));
  lblProblem->setWordWrap(true);
  lblProblem->setStyleSheet(QStringLiteral("color: #b00020"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { cmdSaveClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs, 1);
  layout->addWidget(lblProblem);
  layout->addWidget(buttons);
  // A shape change enables and relabels fields. A length-unit change converts what is entered.
  // Volume and mass changes only relabel.
  connect(cbShape, &QComboBox::currentIndexChanged, this, [this] { Shape_Changed(); });
  connect(cbLengthUnit, &QComboBox::currentIndexChanged, this, [this] { Length_Unit_Changed(); });
  for (QComboBox* box : {cbVolumeUnit, cbMassUnit})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { Units_Changed(); });
}

QWidget* TTankSettingsDialog::Build_Tank_Page() {
  auto* page = new QWidget;
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("Name"), edName);
  texts->addRow(QStringLiteral("Location"), edLocation);
  texts->addRow(QStringLiteral("Material"), edMaterial);
  auto* shape = new QGroupBox(QStringLiteral("Shape"));
  auto* dims = new QFormLayout;
  dims->addRow(QStringLiteral("Shape"), cbShape);
  dims->addRow(QStringLiteral("Lengths in"), cbLengthUnit);
  dims->addRow(QStringLiteral("Height"), edHeight);
  dims->addRow(QStringLiteral("Diameter"), edDiameter);
  dims->addRow(lblLength, edLength);
  dims->addRow(QStringLiteral("Width"), edWidth);
  edHeight->setToolTip(
      QStringLiteral("From the sensor's reference point down to the tank's bottom"));
  auto* shapeRow = new QHBoxLayout(shape);
  shapeRow->addLayout(dims, 1);
  shapeRow->addWidget(picShape);
  auto* contents = new QGroupBox(QStringLiteral("Contents"));
  auto* units = new QFormLayout(contents);
  units->addRow(QStringLiteral("Volume in"), cbVolumeUnit);
  units->addRow(QStringLiteral("Mass in"), cbMassUnit);
  units->addRow(QStringLiteral("Density"), WithUnit(edDensity, lblDensityUnit));
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(texts);
  layout->addWidget(shape);
  layout->addWidget(contents);
  layout->addStretch(1);
  return page;
}

QWidget* TTankSettingsDialog::Build_Alarms_Page() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(cbLevelAlarms);
  form->addRow(QStringLiteral("High level"), edHighLevel);
  form->addRow(QStringLiteral("Low level"), edLowLevel);
  form->addRow(cbPercentAlarms);
  form->addRow(QStringLiteral("High percent"), edHighPercent);
  form->addRow(QStringLiteral("Low percent"), edLowPercent);
  form->addRow(cbHeightAlarm);
  form->addRow(QStringLiteral("Maximum height"), edMaxHeight);
  form->addRow(QStringLiteral("Deadband"), edDeadband);
  edDeadband->setToolTip(
      QStringLiteral("How far the level must go back before an alarm clears; empty: half a "
                     "percent of the tank's height"));
  return page;
}

QWidget* TTankSettingsDialog::Build_Panel_Page() {
  auto* page = new QGroupBox(QStringLiteral("The panel shows"));
  auto* layout = new QVBoxLayout(page);
  for (QCheckBox* box : {cbShowLevel, cbShowVolume, cbShowMass, cbShowPercent, cbShowName,
                         cbShowLocation, cbShowMaterial}) {
    layout->addWidget(box);
  }
  layout->addStretch(1);
  return page;
}

// Every field that holds a length in the chosen length unit; these are converted together on a
// unit change. Percents and density are not among them.
std::vector<NumberField*> TTankSettingsDialog::Length_Fields() const {
  return {edHeight,    edDiameter, edLength,    edWidth,
          edHighLevel, edLowLevel, edMaxHeight, edDeadband};
}

void TTankSettingsDialog::Bind(const TTank_Record& tank, const StrappingTable& table) {
  // The whole record is kept, because Save starts from it and fields the form lacks keep their
  // values.
  bound_ = tank;
  edName->setText(FromLatin1(tank.Name));
  edLocation->setText(FromLatin1(tank.Location));
  edMaterial->setText(FromLatin1(tank.Material));
  const TankSetup setup = SetupFromRecord(tank, {});
  {
    // Blocked so that choosing the record's own unit does not run the conversion meant for an
    // operator's change; lengthUnit_ is set directly below instead.
    const QSignalBlocker block(cbLengthUnit);
    Choose(cbLengthUnit, setup.LengthUnit->Code);
  }
  lengthUnit_ = setup.LengthUnit->Code;
  // Not blocked: these changes only relabel, and Units_Changed runs again at the end anyway.
  Choose(cbVolumeUnit, setup.VolumeUnit->Code);
  Choose(cbMassUnit, setup.MassUnit->Code);
  Choose(cbShape, static_cast<int>(setup.Shape.Shape));
  edHeight->setText(Number(tank.Height));
  edDiameter->setText(Number(tank.Diameter));
  edLength->setText(Number(tank.Length));
  edWidth->setText(Number(tank.Width));
  edDensity->setText(Number(tank.Density));
  cbLevelAlarms->setChecked(tank.Level_Alarm_On);
  edHighLevel->setText(Number(tank.Alarm_Max_Level));
  edLowLevel->setText(Number(tank.Alarm_Min_Level));
  cbPercentAlarms->setChecked(tank.Percent_Alarm_On);
  edHighPercent->setText(Number(tank.Alarm_Max_Percent));
  edLowPercent->setText(Number(tank.Alarm_Min_Percent));
  cbHeightAlarm->setChecked(tank.Height_Alarm_On);
  edMaxHeight->setText(Number(tank.Alarm_Max_Height));
  edDeadband->setText(Number(tank.Alarm_Deadband));
  strapping->setTable(table);
  cbShowLevel->setChecked(tank.ShowLevel);
  cbShowVolume->setChecked(tank.ShowVolume);
  cbShowMass->setChecked(tank.ShowMass);
  cbShowPercent->setChecked(tank.ShowPercent);
  cbShowName->setChecked(tank.ShowName);
  cbShowLocation->setChecked(tank.ShowLocation);
  cbShowMaterial->setChecked(tank.ShowMaterial);
  lblProblem->clear();
  // Called directly because setting a box to the index it already shows emits no change signal.
  Shape_Changed();
  Units_Changed();
}

void TTankSettingsDialog::Shape_Changed() {
  const auto shape = static_cast<TankShapeCode>(cbShape->currentData().toInt());
  picShape->setShape(shape);
  using S = TankShapeCode;
  // The dimensions a shape uses. Unused fields are disabled but keep their text, and Save still
  // reads and checks them. Rectangular, for example, enables length and width but not diameter.
  edDiameter->setEnabled(shape == S::VerticalCylinder || shape == S::HorizontalCylinder ||
                         shape == S::Sphere || shape == S::ConeBottom);
  edLength->setEnabled(shape == S::HorizontalCylinder || shape == S::Rectangular ||
                       shape == S::ConeBottom);
  // With a cone bottom, the Length field holds the cone's height. The label text is also the name
  // ReadNumber gives in a problem.
  lblLength->setText(shape == S::ConeBottom ? QStringLiteral("Cone height")
                                            : QStringLiteral("Length"));
  edWidth->setEnabled(shape == S::Rectangular);
  // Only the strapping shape can edit the table, but Save reads the grid for every shape.
  strapping->setEnabled(shape == S::Strapping);
}

// Lengths already entered follow the new unit, so the tank stays the size it is.
void TTankSettingsDialog::Length_Unit_Changed() {
  const int code = cbLengthUnit->currentData().toInt();
  // `from` is the unit the fields were last shown in.
  const InventoryUnit* from = FindInventoryUnit(Quantity::Length, lengthUnit_);
  const InventoryUnit* to = FindInventoryUnit(Quantity::Length, code);
  for (NumberField* edit : Length_Fields()) {
    // Only fields that hold a number are converted; empty text stays empty. If the units are feet
    // and metres, a height of 10 becomes 3.048.
    const auto value = edit->Value();
    if (value && from != nullptr && to != nullptr)
      edit->setText(Number(ConvertUnit(*value, *from, *to)));
  }
  // Updated after converting, so the next change converts from this unit.
  lengthUnit_ = code;
  Units_Changed();
}

void TTankSettingsDialog::Units_Changed() {
  const QString length = cbLengthUnit->currentText();
  const QString volume = cbVolumeUnit->currentText();
  // Density's unit is the chosen mass symbol, " per ", then the volume symbol.
  lblDensityUnit->setText(cbMassUnit->currentText() + QStringLiteral(" per ") + volume);
  for (NumberField* edit : Length_Fields())
    edit->setPlaceholderText(length);
  // The strapping headers follow the units, but the table's numbers are not converted.
  strapping->setUnits(length, volume);
}

// `t` is written as the reading goes, so after a false return it is partly filled; cmdSaveClick
// then discards it. The first failing check sets `problem`.
bool TTankSettingsDialog::Read_Fields(TTank_Record& t, StrappingTable& table, QString& problem) {
  t.Name = ToLatin1(edName->text());
  t.Location = ToLatin1(edLocation->text());
  t.Material = ToLatin1(edMaterial->text());
  t.TankShape = cbShape->currentData().toInt();
  t.Units = cbLengthUnit->currentData().toInt();
  t.Volume_Units = cbVolumeUnit->currentData().toInt();
  t.Mass_Units = cbMassUnit->currentData().toInt();
  double highLevel = 0, lowLevel = 0, highPercent = 0, lowPercent = 0, maxHeight = 0, deadband = 0;
  // The || chain stops at the first bad field, so only that field is named and focused.
  if (!ReadNumber(edHeight, QStringLiteral("The height"), t.Height, problem) ||
      !ReadNumber(edDiameter, QStringLiteral("The diameter"), t.Diameter, problem) ||
      !ReadNumber(edLength, lblLength->text(), t.Length, problem) ||
      !ReadNumber(edWidth, QStringLiteral("The width"), t.Width, problem) ||
      !ReadNumber(edDensity, QStringLiteral("The density"), t.Density, problem) ||
      !ReadNumber(edHighLevel, QStringLiteral("The high level"), highLevel, problem) ||
      !ReadNumber(edLowLevel, QStringLiteral("The low level"), lowLevel, problem) ||
      !ReadNumber(edHighPercent, QStringLiteral("The high percent"), highPercent, problem) ||
      !ReadNumber(edLowPercent, QStringLiteral("The low percent"), lowPercent, problem) ||
      !ReadNumber(edMaxHeight, QStringLiteral("The maximum height"), maxHeight, problem) ||
      !ReadNumber(edDeadband, QStringLiteral("The deadband"), deadband, problem)) {
    return false;
  }
  // The alarm limits are stored as float, while the dimensions keep double.
  t.Alarm_Max_Level = static_cast<float>(highLevel);
  t.Alarm_Min_Level = static_cast<float>(lowLevel);
  t.Alarm_Max_Percent = static_cast<float>(highPercent);
  t.Alarm_Min_Percent = static_cast<float>(lowPercent);
  t.Alarm_Max_Height = static_cast<float>(maxHeight);
  t.Alarm_Deadband = static_cast<float>(deadband);
  t.ShowLevel = cbShowLevel->isChecked();
  t.ShowVolume = cbShowVolume->isChecked();
  t.ShowMass = cbShowMass->isChecked();
  t.ShowPercent = cbShowPercent->isChecked();
  t.ShowName = cbShowName->isChecked();
  t.ShowLocation = cbShowLocation->isChecked();
  t.ShowMaterial = cbShowMaterial->isChecked();
  t.Level_Alarm_On = cbLevelAlarms->isChecked();
  t.Percent_Alarm_On = cbPercentAlarms->isChecked();
  t.Height_Alarm_On = cbHeightAlarm->isChecked();
  // A percent over 100 fails even when percent alarms are off; negatives have already failed in
  // ReadNumber.
  if (highPercent > 100 || lowPercent > 100) {
    problem = QStringLiteral("A percent alarm must lie between 0 and 100.");
    return false;
  }
  // Low must lie strictly below high, so 5 and 5 fail. Two empty limits read as 0 and 0, so
  // turning an alarm on without limits fails as well.
  if (t.Level_Alarm_On && lowLevel >= highLevel) {
    problem = QStringLiteral("The low level alarm must lie below the high one.");
    return false;
  }
  if (t.Percent_Alarm_On && lowPercent >= highPercent) {
    problem = QStringLiteral("The low percent alarm must lie below the high one.");
    return false;
  }
  const auto shape = static_cast<TankShapeCode>(t.TankShape);
  // An empty or zero height fails for every shape except None.
  if (shape != TankShapeCode::None && !(t.Height > 0)) {
    problem = QStringLiteral("The tank needs its height for a level.");
    edHeight->setFocus();
    return false;
  }
  const ShapeDimensions dims{shape, t.Diameter, t.Length, t.Width};
  // MissingDimension gives the name of a dimension the shape needs but lacks, or empty when none
  // is missing.
  if (const std::string_view missing = MissingDimension(dims); !missing.empty()) {
    problem = QStringLiteral("This shape needs %1.").arg(QString::fromLatin1(missing.data()));
    return false;
  }
  // A malformed grid row blocks Save whatever the shape. The table as a whole is checked only when
  // the shape is the strapping table.
  table = strapping->table(problem);
  if (!problem.isEmpty()) return false;
  if (shape == TankShapeCode::Strapping) {
    if (const std::string p = StrappingProblem(table); !p.empty()) {
      problem =
          QStringLiteral("The strapping table cannot be used: %1.").arg(QString::fromStdString(p));
      return false;
    }
  }
  return true;
}

void TTankSettingsDialog::cmdSaveClick() {
  // Starting from the bound record carries its other fields through unchanged.
  TTank_Record tank = bound_;
  StrappingTable table;
  QString problem;
  if (!Read_Fields(tank, table, problem)) {
    lblProblem->setText(problem);
    return;
  }
  // With no callback the save counts as done. An error message keeps the dialog open and shows the
  // message.
  const std::string error = save ? save(tank, table) : std::string();
  if (!error.empty()) {
    lblProblem->setText(QString::fromStdString(error));
    return;
  }
  // Set only on success, before accept() closes the dialog.
  saved_ = tank;
  savedStrapping_ = table;
  accept();
}

}  // namespace tv
