// The calibration data view's rows, for the radar (software revisions 1 and 2) and the
// ultrasonic sensor as the simulated sensors report themselves, and the rows' own rules.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "dialog_scenario.h"
#include "dialogs/calibration_data_view.h"

namespace tv::test {
namespace {

using Rows = std::vector<std::pair<QString, QString>>;
using Sensor_Setup = std::function<void(sim::DeviceRecord&)>;

// A loaded tank, paused, with the view shown for it (no modal loop runs).
struct View {
  // Pausing and advancing 1 s leaves the tank loaded and no longer polling; ShowModal is given a
  // runner that only shows the dialog and returns 0, so no modal loop blocks, and exitValue keeps
  // what ShowModal returns.
  View(sim::Model model, const Sensor_Setup& setup) : s(model, setup) {
    s.tank->Pause_Communication(true);
    s.Advance(1000);
    exitValue = v.ShowModal(*s.tank, {}, [](QDialog& d) {
      d.show();
      return 0;
    });
  }
  // Both columns of every top-level row, in order.
  Rows Shown() const {
    Rows rows;
    for (int i = 0; i < v.ListView->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = v.ListView->topLevelItem(i);
      rows.emplace_back(item->text(0), item->text(1));
    }
    return rows;
  }
  // Get_Calibration_row recomputes one row from the present HART values into Calibration_Value, so
  // a test can change a value after the view is built.
  QString Value(int row) {
    v.Get_Calibration_row(row);
    return v.Calibration_Value;
  }
  DialogScenario s;
  TfrmShowCalibration v;
  int exitValue = -1;
};

// 30 in reads 2 Feet 6 Inches and 243 in reads 20 Feet 3 Inches; the other fields are set away
// from the defaults so each row shows its own source.
void Radar_Setup(sim::DeviceRecord& r, int softwareRevision) {
  r.softwareRevision = static_cast<std::uint8_t>(softwareRevision);
  r.urvInches = 30.0;   // 2 ft 6 in
  r.lrvInches = 243.0;  // 20 ft 3 in
  r.damping = 1.0f;
  r.loeCurrent = sim::kLoeLow;
  r.loeMinutes = 2;
  r.blanking20mA = true;
  r.buttonEnabled = false;
  r.transferFunction = 240;
  r.antenna = 2;
  r.pipe = true;
  r.flatTopFilter = 1;
}

// The same loss-of-echo code reads 3.8 mA on revision 2 and 3.5 mA on revision 1; damping of 1 s
// reads Disabled.
TEST(CalibrationDataView, RowsOfARadar) {
  const Rows common_head = {
      {"Sensor Limit:", "30 Feet 0 Inches"},
      {"20 mA Distance:", "2 Feet 6 Inches"},
      {"4 mA Distance:", "20 Feet 3 Inches"},
      {"Damping:", "Disabled"},
  };
  const struct {
    int softwareRevision;
    QString alarmCurrent;
    QString firmware;
    std::pair<QString, QString> row15;
    std::pair<QString, QString> row16;
  } cases[] = {
      {2,
       "3.8 mA",
       "14.1",
       {"Pipe Status", "Configured for 2\" Pipe"},
       {"Flat Tank Filter", "On - Narrow Filter"}},
      // Older radars have neither pipe control nor the flat-top filter: empty rows.
      {1, "3.5 mA", "12.3 or earlier", {"", ""}, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.softwareRevision);
    View view(sim::Model::Radar, [&](sim::DeviceRecord& r) { Radar_Setup(r, c.softwareRevision); });
    Rows expected = common_head;
    const Rows rest = {
        {"Loss of Echo Current:", c.alarmCurrent},
        {"Loss of Echo Time:", "2 minutes"},
        {"20 mA Blanking:", "Enabled"},
        {"Button State:", "Disabled"},
        {"Current Signaling:", "Enabled"},
        {"Firmware:", c.firmware},
        {"Polling Address/Sensor ID:", "0"},
        {"Radar Frequency:", "26 GHz"},
        {"", ""},
        {"Low Dielectric:", "Enabled"},
        {"Antenna Extension:", "8 inch"},
        c.row15,
        c.row16,
        {"", ""},
        {"", ""},
        {"Serial Number", "120623041"},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(view.Shown(), expected);
    EXPECT_EQ(view.v.windowTitle(), "Calibration Data");
    // The first header keeps its trailing space and is compared exactly.
    EXPECT_EQ(view.v.ListView->headerItem()->text(0), "Name ");
    EXPECT_EQ(view.v.ListView->headerItem()->text(1), "Value");
    EXPECT_EQ(view.exitValue, 0);
  }
}

// The row names the filter the sensor runs, the wide one too.
TEST(CalibrationDataView, FlatTankFilterRowNamesEachSetting) {
  // Settings 2 and 3 both read as the wide filter.
  const std::pair<std::uint8_t, QString> cases[] = {
      {0, "Off"}, {1, "On - Narrow Filter"}, {2, "On - Wide Filter"}, {3, "On - Wide Filter"}};
  for (const auto& [setting, text] : cases) {
    View view(sim::Model::Radar, [setting](sim::DeviceRecord& r) { r.flatTopFilter = setting; });
    // Row 16 is the flat tank filter row in the radar's layout.
    EXPECT_EQ(view.Value(16), text) << int{setting};
  }
}

// The ultrasonic layout differs after the frequency row, and its alarm current reads "3.5mA"
// without the radar's space; row 17 is the maximum temperature.
TEST(CalibrationDataView, RowsOfAnUltrasonicSensor) {
  View view(sim::Model::Ultrasonic, [](sim::DeviceRecord& r) {
    r.frequencyKHz = 45;
    r.maxTemperatureC = 25.0f;
    r.solidLiquid = true;
    r.vaporizedLiquid = false;
    r.burstPower = 40;
    r.filterSize = 3;
    r.damping = 7.0f;
  });
  const Rows expected = {
      {"Sensor Limit:", "25 Feet 0 Inches"},
      {"20 mA Distance:", "2 Feet 0 Inches"},
      {"4 mA Distance:", "20 Feet 0 Inches"},
      {"Damping:", "7"},
      {"Loss of Echo Current:", "3.5mA"},
      {"Loss of Echo Time:", "3 minutes"},
      {"20 mA Blanking:", "Disabled"},
      {"Button State:", "Enabled"},
      {"Current Signaling:", "Enabled"},
      {"Firmware:", "4.2"},
      {"Polling Address/Sensor ID:", "0"},
      {"Ultrasonic Frequency:", "45 kHz"},
      {"", ""},
      {"Solid/Liquid Material", "Enabled"},
      {"Vaporized Liquid", "Disabled"},
      {"Burst Time", "40"},
      {"Filter Width", "3"},
      {"Maximum Temperature", "25 C"},
      {"", ""},
      {"Serial Number", "120623041"},
  };
  EXPECT_EQ(view.Shown(), expected);
}

// Metric limits and range are one number each in the sensor's unit.
TEST(CalibrationDataView, MetricDistancesAreOneNumber) {
  const struct {
    std::uint8_t unit;
    Rows rows;
  } cases[] = {
      {sim::kMetres,
       {{"Sensor Limit:", "9.144 m"},
        {"20 mA Distance:", "0.762 m"},
        {"4 mA Distance:", "6.172 m"}}},
      {sim::kCentimetres,
       {{"Sensor Limit:", "914.4 cm"},
        {"20 mA Distance:", "76.2 cm"},
        {"4 mA Distance:", "617.2 cm"}}},
  };
  for (const auto& c : cases) {
    View view(sim::Model::Radar, [&c](sim::DeviceRecord& r) {
      Radar_Setup(r, 2);
      r.pvUnit = c.unit;
      r.rangeUnit = c.unit;
    });
    const Rows shown = view.Shown();
    // Only the first three rows depend on the unit.
    EXPECT_EQ(Rows(shown.begin(), shown.begin() + 3), c.rows) << int{c.unit};
  }
}

TEST(CalibrationDataView, DampingOfOneSecondOrLessReadsDisabled) {
  View view(sim::Model::Radar, {});
  const struct {
    float seconds;
    QString shown;
  } cases[] = {{0.0f, "Disabled"}, {1.0f, "Disabled"}, {1.5f, "1.5"}, {12.34567f, "12.3457"}};
  for (const auto& c : cases) {
    view.s.HART().Set_DampingValue(c.seconds);
    EXPECT_EQ(view.Value(3), c.shown) << c.seconds;
  }
}

// Radar minutes come as 80, 160 and 240 for 1, 2 and 3 minutes, with 0 meaning Disabled;
// ultrasonic codes are the minutes themselves.
TEST(CalibrationDataView, LossOfEchoCodesAsEachFamilyReportsThem) {
  const struct {
    sim::Model model;
    int softwareRevision;
    int current;
    int minutes;
    QString currentShown;
    QString minutesShown;
  } cases[] = {
      {sim::Model::Radar, 2, 0, 80, "22mA", "1 minute"},
      {sim::Model::Radar, 2, 240, 160, "Disabled", "2 minutes"},
      {sim::Model::Radar, 1, 1, 240, "3.5 mA", "3 minutes"},
      {sim::Model::Radar, 2, 1, 0, "3.8 mA", "Disabled"},
      {sim::Model::Ultrasonic, 1, 1, 4, "3.5mA", "4 minutes"},
      {sim::Model::Ultrasonic, 1, 0, 1, "22mA", "1 minute"},
      // Codes no sensor sends show nothing.
      {sim::Model::Ultrasonic, 1, 7, 5, "", ""},
  };
  for (const auto& c : cases) {
    View view(c.model, [&](sim::DeviceRecord& r) {
      r.softwareRevision = static_cast<std::uint8_t>(c.softwareRevision);
    });
    // Set after the view is built; Value recomputes each row from them.
    view.s.HART().Set_LOE_mA(static_cast<std::uint8_t>(c.current));
    view.s.HART().Set_LOE_Time(static_cast<std::uint8_t>(c.minutes));
    EXPECT_EQ(view.Value(4), c.currentShown) << c.current;
    EXPECT_EQ(view.Value(5), c.minutesShown) << c.minutes;
  }
}

// Each double-click on row 17 switches units without opening an editor: 25 C reads 77 F (25 × 9 /
// 5 + 32); three clicks leave Fahrenheit.
TEST(CalibrationDataView, DoubleClickingMaximumTemperatureSwitchesCelsiusAndFahrenheit) {
  View view(sim::Model::Ultrasonic, [](sim::DeviceRecord& r) { r.maxTemperatureC = 25.0f; });
  std::vector<CalibrationEditor> opened;
  view.v.Open_Editor = [&](CalibrationEditor e) { opened.push_back(e); };
  QTreeWidgetItem* row17 = view.v.ListView->topLevelItem(17);
  view.v.ListView->setCurrentItem(row17);
  for (const char* shown : {"77 F", "25 C", "77 F"}) {
    view.v.ListViewDblClick();
    EXPECT_EQ(row17->text(1), shown);
  }
  EXPECT_FALSE(view.v.Get_Show_Celcius());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(view.v.isVisible());
  // Shown again, the view starts in Celsius.
  view.v.ShowModal(*view.s.tank, {}, [](QDialog&) { return 0; });
  EXPECT_EQ(view.v.ListView->topLevelItem(17)->text(1), "25 C");
}

// With no current row, a double-click opens nothing; Close unbinds and hides the view, accepts it
// and leaves exit value 0.
TEST(CalibrationDataView, NothingIsOpenedWithoutASelectedRowAndCloseGivesTheTankBack) {
  View view(sim::Model::Radar, {});
  int opened = 0;
  view.v.Open_Editor = [&](CalibrationEditor) { ++opened; };
  view.v.ListView->clearSelection();
  view.v.ListView->setCurrentItem(nullptr);
  view.v.ListViewDblClick();
  EXPECT_EQ(opened, 0);
  view.v.cmdClose->click();
  EXPECT_FALSE(view.v.Is_Bound());
  EXPECT_FALSE(view.v.isVisible());
  EXPECT_EQ(view.v.result(), QDialog::Accepted);
  EXPECT_EQ(view.v.Get_ExitValue(), 0);
}

}  // namespace
}  // namespace tv::test
