#include <gtest/gtest.h>

#include <sstream>

#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

// Splits a listing into "name type" strings two words at a time. For example, "ID INTEGER
// TankCount INTEGER" gives {"ID INTEGER", "TankCount INTEGER"}; a trailing name without a type is
// dropped.
std::vector<std::string> Columns(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream in(listing);
  for (std::string name, type; in >> name >> type;)
    out.push_back(name + " " + type);
  return out;
}

// tbConfiguration's twelve columns, in table order.
const char* const kConfigurationSchema = R"(
  ID INTEGER  TankCount INTEGER  Installed_Date REAL  AlarmEmailContact TEXT  Zorvek_IP TEXT
  Zorvek_Support TEXT  Zorvek_Spare TEXT  Spare1 INTEGER  Spare2 INTEGER  SpareF1 REAL
  SpareB1 INTEGER  SpareB2 INTEGER)";

// tbDevice's columns in table order: ID through Device_Enabled form the device part, and Name
// onward the tank part.
const char* const kDeviceSchema = R"(
  ID INTEGER  TankID INTEGER  CommType INTEGER  CommNumber INTEGER  PollingAddress INTEGER
  MultiDrop INTEGER  MultiDropMaster INTEGER  IP_Address TEXT  IP_SubNet TEXT  IP_Gateway TEXT
  ManufactureID_Code INTEGER  ManufactureID_Device_Type INTEGER  ManufactureID INTEGER
  DeviceID INTEGER  Protocol INTEGER  Device_Enabled INTEGER
  Name TEXT  Material TEXT  Location TEXT  TankShape INTEGER  Diameter REAL  Height REAL
  Radius REAL  Length REAL  Width REAL  Density REAL  Units INTEGER  Mass_Units INTEGER
  Maximum_Height REAL  Minimum_Height REAL  Alarm_Max_Height REAL  Alarm_Max_Level REAL
  Alarm_Min_Level REAL  Alarm_Max_Percent REAL  Alarm_Min_Percent REAL  Email_Alarm INTEGER
  ShowName INTEGER  ShowLocation INTEGER  ShowMaterial INTEGER  ShowTank INTEGER
  ShowVolume INTEGER  ShowMass INTEGER  ShowLevel INTEGER  ShowPercent INTEGER
  ShowDetails INTEGER  TankPanel_Visible INTEGER  TankPanel_Created INTEGER
  Height_Alarm_On INTEGER  Level_Alarm_On INTEGER  Percent_Alarm_On INTEGER  SpareF1 REAL
  SpareF2 REAL  SpareS1 TEXT  SpareS2 TEXT  Spare1 INTEGER  Spare2 INTEGER  Spare3 INTEGER
  Spare4 INTEGER  Spare5 INTEGER  SpareB1 INTEGER  SpareB2 INTEGER  Volume_Units INTEGER
  Alarm_Deadband REAL)";

TEST(StoreSchema, EachFileHoldsItsOneTableWithTheTabledColumns) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  EXPECT_EQ(RawColumns(dir / "conf.dat", "tbConfiguration"), Columns(kConfigurationSchema));
  EXPECT_EQ(RawColumns(dir / "tank.dat", "tbDevice"), Columns(kDeviceSchema));
  // Pins the count, so the listing and the store cannot both lose a column without notice.
  EXPECT_EQ(Columns(kDeviceSchema).size(), 63u);
  EXPECT_EQ(RawColumns(dir / "tank.dat", "tbStrapping"),
            (std::vector<std::string>{"Device_ID INTEGER", "Level REAL", "Volume REAL"}));
  // sqlite_schema also lists indexes, views and triggers, so a single row means conf.dat holds
  // nothing but its table.
  EXPECT_EQ(RawQuery(dir / "conf.dat", "SELECT name FROM sqlite_schema"),
            (std::vector<std::vector<std::string>>{{"text:tbConfiguration"}}));
  EXPECT_EQ(RawQuery(dir / "tank.dat", "SELECT name FROM sqlite_schema ORDER BY name"),
            (std::vector<std::vector<std::string>>{{"text:tbDevice"}, {"text:tbStrapping"}}));
}

// tank.dat as written before the inventory's two columns and strapping table.
void MakeFirstLayout(const fs::path& tankFile) {
  // Dropping the two newest columns leaves 61 of the 63.
  RawExecute(tankFile, "ALTER TABLE tbDevice DROP COLUMN Alarm_Deadband");
  RawExecute(tankFile, "ALTER TABLE tbDevice DROP COLUMN Volume_Units");
  RawExecute(tankFile, "DROP TABLE tbStrapping");
}

TEST(StoreSchema, AFirstLayoutTankDatIsBroughtUpToDateWithItsRowsKept) {
  TempFolder dir;
  TTank_Record tank = SeededTank(1, 5);
  {
    TTankvistaDB db(dir.path(), FixedClock());
    ASSERT_TRUE(db.Save_DeviceChanges(1, SeededDevice(1, 4)));
    ASSERT_TRUE(db.Save_TankChanges(1, tank));
  }
  MakeFirstLayout(dir / "tank.dat");
  ASSERT_EQ(RawColumns(dir / "tank.dat", "tbDevice").size(), 61u);

  // This open finds the older layout, upgrades it in place and reports it in one message.
  TTankvistaDB db(dir.path(), FixedClock());
  ASSERT_EQ(db.Get_StartupMessages().size(), 1u);
  EXPECT_NE(db.Get_StartupMessages()[0].find("tank.dat was brought up to date"), std::string::npos);
  EXPECT_EQ(RawColumns(dir / "tank.dat", "tbDevice"), Columns(kDeviceSchema));
  ASSERT_TRUE(db.Get_DeviceID(1));
  EXPECT_EQ(db.Get_Device(), SeededDevice(1, 4));
  // The added columns come back as 0, and every older field comes back as saved.
  tank.Volume_Units = 0;
  tank.Alarm_Deadband = 0;
  EXPECT_EQ(db.Get_Tank(), tank);
  // The added columns and the strapping table take writes at once.
  tank.Volume_Units = 41;
  ASSERT_TRUE(db.Save_TankChanges(1, tank, {{0, 0}, {2, 80}}));
  EXPECT_EQ(db.Get_Strapping(1), (std::vector<StrappingPoint>{{0, 0}, {2, 80}}));
  // A third open sees the current layout and reports nothing, so the upgrade is not repeated.
  EXPECT_TRUE(TTankvistaDB(dir.path(), FixedClock()).Get_StartupMessages().empty());
}

TEST(StoreSchema, AStrappingTableIsSavedWithItsTankAndGoesWithItsDevice) {
  TempFolder dir;
  TTankvistaDB db(dir.path(), FixedClock());
  db.New_Device(1);
  const std::vector<StrappingPoint> points{{0, 0}, {1.5, 120.25}, {3, 400}};
  // Points are saved for device 2 and separate ones for device 1. A fresh open reads device 2's
  // points back, so they are in the file and not only in memory.
  ASSERT_TRUE(db.Save_TankChanges(2, SeededTank(2, 3), points));
  ASSERT_TRUE(db.Save_TankChanges(1, SeededTank(1, 2), {{0, 0}, {9, 9}}));
  EXPECT_EQ(TTankvistaDB(dir.path(), FixedClock()).Get_Strapping(2), points);
  // Saving the tank alone keeps its points; saving new points replaces them.
  ASSERT_TRUE(db.Save_TankChanges(2, SeededTank(2, 4)));
  EXPECT_EQ(db.Get_Strapping(2), points);
  ASSERT_TRUE(db.Save_TankChanges(2, SeededTank(2, 4), {{0, 0}, {1, 1}}));
  EXPECT_EQ(db.Get_Strapping(2), (std::vector<StrappingPoint>{{0, 0}, {1, 1}}));
  // Removing device 2 takes its points but leaves device 1's.
  db.Remove_Device(2);
  EXPECT_TRUE(db.Get_Strapping(2).empty());
  EXPECT_EQ(db.Get_Strapping(1), (std::vector<StrappingPoint>{{0, 0}, {9, 9}}));
  // No device 7 exists, so the save fails even when points are given.
  EXPECT_FALSE(db.Save_TankChanges(7, SeededTank(7, 1), points));
}

// Booleans are 0/1, the date-time a REAL day count, singles REAL.
TEST(StoreSchema, ValuesAreStoredWithTheirTypes) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  // Columns in table order, each as type:value: ID, TankCount, Installed_Date, four texts, then
  // the spares. SpareF1 reads real:0.0, so a zero float is still stored as a REAL, not an integer.
  const auto conf = RawRows(dir / "conf.dat", "tbConfiguration").at(0);
  EXPECT_EQ(conf, (std::vector<std::string>{"integer:1", "integer:0", "real:45356.5882986111",
                                            "text:", "text:", "text:", "text:", "integer:0",
                                            "integer:0", "real:0.0", "integer:0", "integer:0"}));
  const auto tank = RawRows(dir / "tank.dat", "tbDevice").at(0);
  // Zero-based indexes in kDeviceSchema order: 15 is the last device-part column, and 16 onward is
  // the tank part.
  EXPECT_EQ(tank.at(15), "integer:0");  // Device_Enabled
  EXPECT_EQ(tank.at(40), "integer:1");  // ShowVolume
  EXPECT_EQ(tank.at(20), "real:0.0");   // Diameter
  EXPECT_EQ(tank.at(28), "real:0.0");   // Maximum_Height
}

}  // namespace
}  // namespace tv
