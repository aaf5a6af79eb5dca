#include <gtest/gtest.h>

#include <sstream>

#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

std::vector<std::string> Columns(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream in(listing);
  for (std::string name, type; in >> name >> type;)
    out.push_back(name + " " + type);
  return out;
}

const char* const kConfigurationSchema = R"(
  ID INTEGER  TankCount INTEGER  Installed_Date REAL  AlarmEmailContact TEXT  Zorvek_IP TEXT
  Zorvek_Support TEXT  Zorvek_Spare TEXT  Spare1 INTEGER  Spare2 INTEGER  SpareF1 REAL
  SpareB1 INTEGER  SpareB2 INTEGER)";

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
  Spare4 INTEGER  Spare5 INTEGER  SpareB1 INTEGER  SpareB2 INTEGER)";

TEST(StoreSchema, EachFileHoldsItsOneTableWithTheTabledColumns) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  EXPECT_EQ(RawColumns(dir / "conf.dat", "tbConfiguration"), Columns(kConfigurationSchema));
  EXPECT_EQ(RawColumns(dir / "tank.dat", "tbDevice"), Columns(kDeviceSchema));
  EXPECT_EQ(Columns(kDeviceSchema).size(), 61u);
  for (const auto& [file, table] :
       {std::pair{"conf.dat", "tbConfiguration"}, std::pair{"tank.dat", "tbDevice"}}) {
    EXPECT_EQ(RawQuery(dir / file, "SELECT name FROM sqlite_schema"),
              (std::vector<std::vector<std::string>>{{std::string("text:") + table}}))
        << file;
  }
}

// Booleans are 0/1, the date-time a REAL day count, singles REAL.
TEST(StoreSchema, ValuesAreStoredWithTheirTypes) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  const auto conf = RawRows(dir / "conf.dat", "tbConfiguration").at(0);
  EXPECT_EQ(conf, (std::vector<std::string>{"integer:1", "integer:0", "real:45356.5882986111",
                                            "text:", "text:", "text:", "text:", "integer:0",
                                            "integer:0", "real:0.0", "integer:0", "integer:0"}));
  const auto tank = RawRows(dir / "tank.dat", "tbDevice").at(0);
  EXPECT_EQ(tank.at(15), "integer:0");  // Device_Enabled
  EXPECT_EQ(tank.at(40), "integer:1");  // ShowVolume
  EXPECT_EQ(tank.at(20), "real:0.0");   // Diameter
  EXPECT_EQ(tank.at(28), "real:0.0");   // Maximum_Height
}

}  // namespace
}  // namespace tv
