/*
 * Tests the inventory calculation: unit lookup and conversion, SetupFromRecord turning a tank
 * record and strapping points into a setup, and ComputeInventory. The level is the tank height
 * less the sensor distance, converted to the tank's length unit. Percent, volume and mass follow
 * from the level, and anything that can't be computed is left empty with a single reason. The
 * panel's text lines for the inventory and the alarms are tested at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "inventory/inventory.h"
#include "inventory/inventory_text.h"
#include "inventory/tank_alarms.h"
#include "store/records.h"

namespace tv {
namespace {

constexpr int kFeet = 44, kMetres = 45, kInches = 47, kMillimetres = 49;
constexpr int kUsGallons = 40, kLitres = 41, kCubicMetres = 43;
constexpr int kKilograms = 61, kPounds = 63;

// Builds a record with only the shape code, the height and the length unit set.
TTank_Record Tank(int shape, double height, int units) {
  TTank_Record tank;
  tank.TankShape = shape;
  tank.Height = height;
  tank.Units = units;
  return tank;
}

TEST(InventoryUnits, ConversionsAreTheDefinedOnes) {
  const auto& feet = *FindInventoryUnit(kFeet);
  const auto& metres = *FindInventoryUnit(kMetres);
  // A foot is exactly 0.3048 m, so 10 ft is 3.048 m.
  EXPECT_DOUBLE_EQ(ConvertUnit(10, feet, metres), 3.048);
  EXPECT_DOUBLE_EQ(ConvertUnit(1, *FindInventoryUnit(kUsGallons), *FindInventoryUnit(kLitres)),
                   3.785411784);
  EXPECT_DOUBLE_EQ(ConvertUnit(1, *FindInventoryUnit(46), *FindInventoryUnit(kUsGallons)), 42);
  EXPECT_DOUBLE_EQ(ConvertUnit(1, *FindInventoryUnit(kPounds), *FindInventoryUnit(kKilograms)),
                   0.45359237);
  EXPECT_EQ(FindInventoryUnit(Quantity::Volume, "IMPGAL")->Code, 42);
  EXPECT_EQ(FindInventoryUnit(Quantity::Volume, "L")->Code, kLitres);
  // Lookups are limited to one quantity, so a volume symbol or a length code is not found as a
  // length or a mass.
  EXPECT_EQ(FindInventoryUnit(Quantity::Length, "gal"), nullptr);
  EXPECT_EQ(FindInventoryUnit(Quantity::Mass, kFeet), nullptr);
  EXPECT_EQ(FindInventoryUnit(39), nullptr);  // mA is no inventory unit
}

TEST(Inventory, LevelIsTheHeightLessTheDistanceInTheTanksUnit) {
  // With a 2 m diameter the radius is 1, so the cross-section is π m².
  TTank_Record record = Tank(1, 10, kMetres);  // 10 m, a vertical cylinder of 2 m
  record.Diameter = 2;
  record.Density = 850;  // kg per m3
  record.Volume_Units = kLitres;
  const TankSetup setup = SetupFromRecord(record, {});
  // The sensor reports feet: 10 ft is 3.048 m.
  const Inventory inventory = ComputeInventory(setup, 10, kFeet);
  ASSERT_TRUE(inventory.Level);
  EXPECT_DOUBLE_EQ(inventory.Level->Value, 10 - 3.048);
  EXPECT_STREQ(inventory.Level->Unit, "m");
  // A level of 6.952 m in a 10 m tank is 69.52 %.
  EXPECT_DOUBLE_EQ(*inventory.Percent, 69.52);
  ASSERT_TRUE(inventory.Volume);
  // π × 1² × 6.952 m³ is turned into litres at 1000 L per m³.
  EXPECT_NEAR(inventory.Volume->Value, std::numbers::pi * 6.952 * 1000, 1e-9);
  EXPECT_STREQ(inventory.Volume->Unit, "L");
  // Density is per volume unit: kg per litre would be 850 kg/L, so mass is volume x density.
  EXPECT_NEAR(inventory.Mass->Value, inventory.Volume->Value * 850, 1e-6);
  EXPECT_STREQ(inventory.Mass->Unit, "kg");
  EXPECT_EQ(inventory.Reason, "");
}

TEST(Inventory, UnitsLeftUnsetFollowTheLengthUnitsSide) {
  // With the length unit left at 0, feet is chosen and the volume and mass follow as gallons and
  // pounds; a metric length gives m3 and kg.
  const TankSetup feet = SetupFromRecord(Tank(1, 30, 0), {});
  EXPECT_STREQ(feet.LengthUnit->Symbol, "ft");
  EXPECT_STREQ(feet.VolumeUnit->Symbol, "gal");
  EXPECT_STREQ(feet.MassUnit->Symbol, "lb");
  const TankSetup millimetres = SetupFromRecord(Tank(1, 3000, kMillimetres), {});
  EXPECT_STREQ(millimetres.VolumeUnit->Symbol, "m3");
  EXPECT_STREQ(millimetres.MassUnit->Symbol, "kg");
}

TEST(Inventory, WhatCannotBeComputedIsMissingWithItsReason) {
  struct Case {
    const char* Name;
    TTank_Record Record;
    double Distance;
    int Unit;
    bool Level, Volume, Mass;
    const char* Reason;
  };
  // These records lack, in turn, a diameter, a density (for a shape with length and width set),
  // and strapping points (shape 6 with an empty table).
  TTank_Record noDiameter = Tank(1, 30, kFeet);
  TTank_Record noDensity = Tank(3, 30, kFeet);
  noDensity.Length = 2;
  noDensity.Width = 3;
  TTank_Record table = Tank(6, 30, kFeet);
  for (const auto& c : {
           // A missing level blocks everything, and a missing shape, dimension or table blocks
           // volume and mass. A missing density blocks only mass. 361 in is about 30.08 ft, just
           // beyond the 30 ft height.
           Case{"no height", Tank(1, 0, kFeet), 3, kFeet, false, false, false,
                "the tank's height is not set"},
           Case{"no echo", Tank(1, 30, kFeet), NAN, kFeet, false, false, false,
                "no distance from the sensor"},
           Case{"beyond", Tank(1, 30, kFeet), 31, kFeet, false, false, false,
                "the distance is beyond the tank's height"},
           Case{"beyond in inches", Tank(1, 30, kFeet), 361, kInches, false, false, false,
                "the distance is beyond the tank's height"},
           Case{"not a length", Tank(1, 30, kFeet), 3, 39, false, false, false,
                "the sensor's distance unit is not a length"},
           Case{"no shape", Tank(0, 30, kFeet), 3, kFeet, true, false, false,
                "the tank has no shape set"},
           Case{"no diameter", noDiameter, 3, kFeet, true, false, false,
                "the tank's shape lacks the diameter"},
           Case{"no density", noDensity, 3, kFeet, true, true, false, "the density is not set"},
           Case{"empty table", table, 3, kFeet, true, false, false,
                "a strapping table needs at least two points"},
       }) {
    // Level and Percent are expected to come and go together.
    const Inventory inventory = ComputeInventory(SetupFromRecord(c.Record, {}), c.Distance, c.Unit);
    EXPECT_EQ(inventory.Level.has_value(), c.Level) << c.Name;
    EXPECT_EQ(inventory.Percent.has_value(), c.Level) << c.Name;
    EXPECT_EQ(inventory.Volume.has_value(), c.Volume) << c.Name;
    EXPECT_EQ(inventory.Mass.has_value(), c.Mass) << c.Name;
    EXPECT_EQ(inventory.Reason, c.Reason) << c.Name;
  }
}

TEST(Inventory, AStrappingTableGivesVolumeInTheTanksVolumeUnit) {
  TTank_Record record = Tank(6, 5, kMetres);
  record.Volume_Units = kCubicMetres;
  // A distance of 2 m in a 5 m tank gives a level of 3 m, halfway between (2, 10) and (4, 30), so
  // the volume is 20. A distance of 0.5 m gives a level of 4.5 m, past the last point.
  const TankSetup setup = SetupFromRecord(record, {{0, 0}, {2, 10}, {4, 30}});
  const Inventory at = ComputeInventory(setup, 2, kMetres);  // level 3 m
  EXPECT_DOUBLE_EQ(at.Volume->Value, 20);
  EXPECT_STREQ(at.Volume->Unit, "m3");
  const Inventory above = ComputeInventory(setup, 0.5, kMetres);  // level 4.5 m
  EXPECT_FALSE(above.Volume);
  EXPECT_EQ(above.Reason, "the level is outside the strapping table");
}

TEST(Inventory, VolumeUnitsConvertFromTheLengthUnitCubed) {
  TTank_Record record = Tank(3, 10, kFeet);
  record.Length = 1;
  record.Width = 1;
  record.Volume_Units = kUsGallons;
  // A level of 1 ft on a 1 × 1 ft base is 1 ft³, which is 1728 in³, and a US gallon is 231 in³.
  const Inventory inventory = ComputeInventory(SetupFromRecord(record, {}), 9, kFeet);  // 1 ft3
  EXPECT_NEAR(inventory.Volume->Value, 1728.0 / 231, 1e-12);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(InventoryText, ThePanelsLineFollowsTheShowSwitches) {
  Inventory full;
  full.Level = UnitValue{21.354, "ft"};
  full.Percent = 71.18;
  full.Volume = UnitValue{12514.61, "gal"};
  full.Mass = UnitValue{88853.7, "lb"};
  Inventory none;
  none.Reason = "no distance from the sensor";
  struct Case {
    bool Level, Volume, Mass, Percent;
    const Inventory& Values;
    const char* Line;
  };
  // Thousands are split by a narrow no-break space. The level gets two decimals, the percent none,
  // and volume and mass one. A missing value shows as "-", with the reason once at the end, and a
  // shown percent with no level stands alone.
  for (const auto& c : {
           Case{true, true, true, true, full,
                "Tank level: 21.35 ft (71 %)   Volume: 12\u202F514.6 gal   Mass: 88\u202F853.7 lb"},
           Case{false, true, false, false, full, "Volume: 12\u202F514.6 gal"},
           Case{false, false, false, true, full, "Tank level: 71 %"},
           Case{true, true, false, false, none,
                "Tank level: -   Volume: - (no distance from the sensor)"},
           Case{false, false, false, false, full, ""},
       }) {
    TTank_Record show;
    show.ShowLevel = c.Level;
    show.ShowVolume = c.Volume;
    show.ShowMass = c.Mass;
    show.ShowPercent = c.Percent;
    EXPECT_EQ(InventoryLine(c.Values, show), c.Line);
  }
}

TEST(InventoryText, ActiveAlarmsAreNamedTogether) {
  TTank_Record tank;
  tank.Height = 10;
  tank.Level_Alarm_On = tank.Height_Alarm_On = true;
  tank.Alarm_Max_Level = 8;
  tank.Alarm_Min_Level = 1;
  tank.Alarm_Max_Height = 9;
  TankAlarms alarms(AlarmLimitsFromRecord(tank));
  // Before any Update no alarm is active, so the line is empty.
  EXPECT_EQ(AlarmLine(alarms), "");
  Inventory at;
  at.Level = UnitValue{8.5, "m"};
  at.Percent = 85;
  // A level of 8.5 passes the maximum level of 8 but not the maximum height of 9.
  alarms.Update(at, WallTime(std::chrono::seconds(1)));
  EXPECT_EQ(AlarmLine(alarms), "High level alarm");
  at.Level->Value = 9.5;
  at.Percent = 95;
  alarms.Update(at, WallTime(std::chrono::seconds(2)));
  // At 9.5 both alarms are active, and their names are joined with "and" under one plural
  // "alarms".
  EXPECT_EQ(AlarmLine(alarms), "High level and maximum height alarms");
}

}  // namespace
}  // namespace tv
