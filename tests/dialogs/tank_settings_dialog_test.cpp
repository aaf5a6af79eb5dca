/*
 * Tests TTankSettingsDialog. Settings binds a tank record and swaps the dialog's save for a
 * recorder. Tests fill fields with real key presses through Type, choose combo entries with Pick,
 * and then call cmdSaveClick. That either hands one record and strapping table to the recorder or
 * names a problem in lblProblem. An empty string from the recorder lets the dialog accept; any
 * text keeps it open and shows it.
 */
#include "dialogs/tank_settings_dialog.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "dialogs/strapping_editor.h"
#include "dialogs/tank_shape_picture.h"
#include "widgets/number_field.h"

namespace tv::test {
namespace {

void Type(QLineEdit* edit, const QString& text) {
  // Selecting all and pressing Backspace clears the old text, so the keys typed after it replace
  // the text instead of joining it.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

void Pick(QComboBox* box, const QString& text) {
  // Matching only the start lets a test name a long entry by its first words. A missing entry
  // fails the ASSERT, which ends only Pick and not the calling test.
  const int index = box->findText(text, Qt::MatchStartsWith);
  ASSERT_GE(index, 0) << text.toStdString();
  box->setCurrentIndex(index);
}

// The dialog with a tank shown and every save recorded.
struct Settings {
  Settings() {
    TTank_Record tank;
    tank.Device_ID = 3;
    tank.Name = "Diesel";
    // The dialog shows this length unit as ft.
    tank.Units = 44;
    tank.ShowVolume = true;
    dialog.Bind(tank, {});
    // Every call is recorded, failing or not. The returned `failure` is empty unless a test sets
    // it, and it decides whether the save counts as done.
    dialog.save = [this](const TTank_Record& t, const StrappingTable& s) {
      saved.push_back(t);
      savedTable = s;
      return failure;
    };
  }
  TTankSettingsDialog dialog;
  std::vector<TTank_Record> saved;
  StrappingTable savedTable;
  std::string failure;
};

TEST(TankSettingsDialog, WhatIsEnteredIsSavedInTheTanksUnitsWithEitherDecimalMark) {
  Settings s;
  TTankSettingsDialog& d = s.dialog;
  EXPECT_EQ(d.edName->text(), "Diesel");
  EXPECT_EQ(d.cbLengthUnit->currentText(), "ft");
  Pick(d.cbShape, "Horizontal cylinder");
  EXPECT_EQ(d.picShape->shape(), TankShapeCode::HorizontalCylinder);
  EXPECT_TRUE(d.edLength->isEnabled());
  EXPECT_FALSE(d.edWidth->isEnabled());
  // A comma and a point are both taken as the decimal mark: "12,5" saves 12.5 and "30.25" saves
  // 30.25.
  Type(d.edHeight, "12,5");
  Type(d.edDiameter, "10");
  Type(d.edLength, "30.25");
  Pick(d.cbVolumeUnit, "bbl");
  Pick(d.cbMassUnit, "t");
  EXPECT_EQ(d.lblDensityUnit->text(), "t per bbl");
  Type(d.edDensity, "0,135");
  d.cbLevelAlarms->setChecked(true);
  Type(d.edHighLevel, "11");
  Type(d.edLowLevel, "1,5");
  d.cbShowMass->setChecked(true);
  d.cmdSaveClick();
  ASSERT_EQ(s.saved.size(), 1u) << d.lblProblem->text().toStdString();
  const TTank_Record& t = s.saved[0];
  EXPECT_EQ(t.Device_ID, 3);
  EXPECT_EQ(t.Name, "Diesel");
  EXPECT_EQ(t.TankShape, 2);
  EXPECT_EQ(t.Units, 44);
  EXPECT_EQ(t.Height, 12.5);
  EXPECT_EQ(t.Diameter, 10);
  EXPECT_EQ(t.Length, 30.25);
  EXPECT_EQ(t.Volume_Units, 46);
  EXPECT_EQ(t.Mass_Units, 62);
  EXPECT_EQ(t.Density, 0.135);
  EXPECT_TRUE(t.Level_Alarm_On);
  EXPECT_EQ(t.Alarm_Max_Level, 11.0f);
  EXPECT_EQ(t.Alarm_Min_Level, 1.5f);
  // ShowVolume comes from the bound record and ShowLevel is never set, so ShowMass is the only
  // flag this test adds.
  EXPECT_TRUE(t.ShowMass && t.ShowVolume && !t.ShowLevel);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Saved(), t);
}

TEST(TankSettingsDialog, AChangeOfLengthUnitKeepsTheTankItsSize) {
  Settings s;
  TTankSettingsDialog& d = s.dialog;
  Pick(d.cbShape, "Vertical cylinder, cone");
  EXPECT_EQ(d.lblLength->text(), "Cone height");
  Type(d.edHeight, "10");
  Type(d.edDiameter, "5");
  Type(d.edLength, "2");
  // Switching from ft to m converts what was entered by 0.3048. So 10 ft shows 3.048, 5 ft shows
  // 1.524, and the 2 ft cone height is saved as 0.6096 with Units 45.
  Pick(d.cbLengthUnit, "m");
  EXPECT_EQ(d.edHeight->text(), "3.048");
  EXPECT_EQ(d.edDiameter->text(), "1.524");
  EXPECT_EQ(d.edHeight->placeholderText(), "m");
  d.cmdSaveClick();
  ASSERT_EQ(s.saved.size(), 1u) << d.lblProblem->text().toStdString();
  EXPECT_EQ(s.saved[0].Units, 45);
  EXPECT_DOUBLE_EQ(s.saved[0].Length, 0.6096);
}

TEST(TankSettingsDialog, BadSettingsAreNamedAndNothingIsSaved) {
  struct Case {
    const char* Name;
    std::function<void(TTankSettingsDialog&)> Enter;
    const char* Problem;
  };
  // Each case gets a fresh Settings, so one case's entries never reach the next.
  const Case cases[] = {
      {"negative", [](auto& d) { Type(d.edHeight, "-2"); },
       "The height must be a number of at least 0, not \"-2\"."},
      {"merged digits", [](auto& d) { Type(d.edDensity, "1,000.5"); },
       "The density must be a number of at least 0, not \"1,000.5\"."},
      {"no height",
       [](auto& d) {
         Pick(d.cbShape, "Sphere");
         Type(d.edDiameter, "3");
       },
       "The tank needs its height for a level."},
      {"no width",
       [](auto& d) {
         Pick(d.cbShape, "Rectangular");
         Type(d.edHeight, "3");
         Type(d.edLength, "3");
       },
       "This shape needs the width."},
      {"alarms crossed",
       [](auto& d) {
         // A low alarm of 80 above a high alarm of 20 counts as crossed.
         d.cbPercentAlarms->setChecked(true);
         Type(d.edHighPercent, "20");
         Type(d.edLowPercent, "80");
       },
       "The low percent alarm must lie below the high one."},
      {"percent", [](auto& d) { Type(d.edHighPercent, "101"); },
       "A percent alarm must lie between 0 and 100."},
      {"falling table",
       [](auto& d) {
         Pick(d.cbShape, "Strapping");
         Type(d.edHeight, "3");
         // The levels 0, 2, 1 fall at the third point.
         d.strapping->setTable({{0, 0}, {2, 100}, {1, 150}});
       },
       "The strapping table cannot be used: the levels must rise: 1 follows 2."},
      {"table cell",
       [](auto& d) {
         Pick(d.cbShape, "Strapping");
         Type(d.edHeight, "3");
         d.strapping->setTable({{0, 0}, {2, 100}});
         // The cell is in row index 1, and the message calls it Row 2 because it counts rows from
         // 1.
         d.strapping->grid->item(1, 1)->setText("lots");
       },
       "Row 2 of the strapping table is not a level and a volume."},
  };
  for (const auto& c : cases) {
    Settings s;
    c.Enter(s.dialog);
    s.dialog.cmdSaveClick();
    EXPECT_TRUE(s.saved.empty()) << c.Name;
    EXPECT_EQ(s.dialog.lblProblem->text().toStdString(), c.Problem) << c.Name;
    EXPECT_NE(s.dialog.result(), QDialog::Accepted) << c.Name;
  }
}

TEST(TankSettingsDialog, AFailedWriteIsShownAndTheDialogStays) {
  Settings s;
  s.failure = "Could not save tank.dat: disk full";
  s.dialog.cmdSaveClick();
  // The recorder was still called once; only its returned text made the save fail.
  EXPECT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.dialog.lblProblem->text(), "Could not save tank.dat: disk full");
  EXPECT_NE(s.dialog.result(), QDialog::Accepted);
}

TEST(TankSettingsDialog, AStrappingTableIsImportedAndExportedAsCsv) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv-strapping-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const QString in = QString::fromStdString((dir / "in.csv").string());
  const QString out = QString::fromStdString((dir / "out.csv").string());
  {
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file going in uses semicolons and decimal commas.
    file.write("level;volume\n0;0\n1,5;120\n3;400\n");
  }
  Settings s;
  TTankSettingsDialog& d = s.dialog;
  Pick(d.cbShape, "Strapping");
  EXPECT_TRUE(d.strapping->isEnabled());
  Type(d.edHeight, "3");
  // Replacing the chooser makes the import read `in` with no file to pick.
  d.strapping->chooseImportFile = [&] { return in; };
  d.strapping->cmdImport->click();
  EXPECT_EQ(d.strapping->grid->rowCount(), 3);
  EXPECT_TRUE(d.strapping->lblNote->text().startsWith("3 points imported from"));
  d.strapping->chooseExportFile = [&] { return out; };
  d.strapping->cmdExport->click();
  QFile written(out);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The export uses commas and decimal points, whatever the imported file used.
  EXPECT_EQ(written.readAll(), "level,volume\n0,0\n1.5,120\n3,400\n");
  d.cmdSaveClick();
  ASSERT_EQ(s.saved.size(), 1u) << d.lblProblem->text().toStdString();
  // The imported points reach the save unchanged.
  EXPECT_EQ(s.savedTable, (StrappingTable{{0, 0}, {1.5, 120}, {3, 400}}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::test
