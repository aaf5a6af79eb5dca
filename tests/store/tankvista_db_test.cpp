/*
 * Exercises TTankvistaDB end to end against real files. It covers first run, adding, moving and
 * removing devices, which columns each save writes, round trips of every field, iteration, missing
 * files, resetting both files and the lock flag. Each StoreTest opens a store on a temporary
 * folder through Open. Its unique_ptr lets a test reset it to close the files, then reopen with a
 * different clock. Expected rows come from the builders at the top, which tell the first-run row
 * apart from rows added later.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

// The row a first run writes: device 1, with every device field at its default.
TDevice_Record FirstRunDeviceRecord() {
  TDevice_Record d;
  d.Device_ID = 1;
  return d;
}

// The first run's tank part shows volume, details and the panel.
TTank_Record FirstRunTankRecord() {
  TTank_Record t;
  t.Device_ID = 1;
  t.ShowVolume = t.ShowDetails = t.TankPanel_Visible = t.TankPanel_Created = true;
  return t;
}

// A row added later is enabled and carries the tank number it was added with.
TDevice_Record NewDeviceRecord(int id, int tankId) {
  TDevice_Record d;
  d.Device_ID = id;
  d.TankID = tankId;
  d.Device_Enabled = true;
  return d;
}

// Added rows show level where the first-run row shows volume.
TTank_Record NewTankRecord(int id) {
  TTank_Record t;
  t.Device_ID = id;
  t.ShowLevel = t.ShowDetails = t.TankPanel_Visible = t.TankPanel_Created = true;
  return t;
}

class StoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<TTankvistaDB> Open(TDateTime now = kNow) {
    return std::make_unique<TTankvistaDB>(dir_.path(), FixedClock(now));
  }
  std::string Bytes(const char* name) const { return FileBytes(dir_ / name); }

  TempFolder dir_;
};

TEST_F(StoreTest, FirstRunWritesOneConfigurationRowAndOneDeviceRow) {
  auto db = Open();
  EXPECT_TRUE(db->Get_StartupMessages().empty());
  EXPECT_FALSE(db->Get_Lock());
  TConfiguration_Record config;
  config.Config_ID = 1;
  config.Installed_Date = kNow;
  EXPECT_EQ(db->Get_Configuration(), config);
  db.reset();

  EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"conf.dat", "tank.dat"}));
  const auto confRows = RawRows(dir_ / "conf.dat", "tbConfiguration");
  ASSERT_EQ(confRows.size(), 1u);
  EXPECT_EQ(confRows[0][0], "integer:1");
  EXPECT_EQ(confRows[0][1], "integer:0");
  EXPECT_EQ(RawRows(dir_ / "tank.dat", "tbDevice").size(), 1u);

  // A later clock on reopen still gives Installed_Date kNow, so the date is read back from the
  // file, not restamped.
  auto again = Open(kNow + 1);
  EXPECT_EQ(again->Get_Configuration(), config);
  again->Get_First_Device();
  EXPECT_EQ(again->Get_Device(), FirstRunDeviceRecord());
  EXPECT_EQ(again->Get_Tank(), FirstRunTankRecord());
}

TEST_F(StoreTest, NewDeviceAppendsTheNextIdAndCountsTheTank) {
  auto db = Open();
  db->Get_First_Device();
  // The current record stays on device 1: New_Device writes the new row and counts the tank
  // without moving to it.
  db->New_Device(3);
  EXPECT_EQ(db->Get_Device(), FirstRunDeviceRecord());
  EXPECT_EQ(db->Get_Tank(), FirstRunTankRecord());
  EXPECT_EQ(db->Get_Configuration().TankCount, 1);
  db.reset();

  auto again = Open();
  EXPECT_EQ(again->Get_Configuration().TankCount, 1);
  ASSERT_TRUE(again->Get_DeviceID(2));
  EXPECT_EQ(again->Get_Device(), NewDeviceRecord(2, 3));
  EXPECT_EQ(again->Get_Tank(), NewTankRecord(2));

  // The new ID follows the last row's, not the number of rows.
  again->New_Device(4);
  again->Remove_Device(2);
  again->New_Device(5);
  EXPECT_FALSE(again->Get_DeviceID(2));
  ASSERT_TRUE(again->Get_DeviceID(4));
  EXPECT_EQ(again->Get_Device(), NewDeviceRecord(4, 5));
  EXPECT_EQ(again->Get_Configuration().TankCount, 2);
}

// A row for a tank conf.dat already counts: tank.dat gains it, conf.dat is left byte for byte.
TEST_F(StoreTest, AddDeviceRowAppendsARowWithoutCountingIt) {
  auto db = Open();
  db->Get_First_Device();
  const std::string conf = Bytes("conf.dat");
  // The argument becomes the new row's TankID, as NewDeviceRecord(2, 1) below shows.
  db->Add_Device_Row(1);
  EXPECT_EQ(db->Device_Count(), 2u);
  EXPECT_EQ(db->Get_Device(), FirstRunDeviceRecord());
  EXPECT_EQ(db->Get_Configuration().TankCount, 0);
  db.reset();
  EXPECT_EQ(Bytes("conf.dat"), conf);
  auto again = Open();
  ASSERT_TRUE(again->Get_DeviceID(2));
  EXPECT_EQ(again->Get_Device(), NewDeviceRecord(2, 1));
  EXPECT_EQ(again->Get_Tank(), NewTankRecord(2));
  EXPECT_EQ(again->Get_Configuration().TankCount, 0);
}

TEST_F(StoreTest, RemoveDeviceDeletesTheRowAndUncountsIt) {
  auto db = Open();
  db->New_Device(3);
  db->Remove_Device(2);
  EXPECT_FALSE(db->Get_DeviceID(2));
  EXPECT_EQ(db->Get_Configuration().TankCount, 0);
  db.reset();
  auto again = Open();
  EXPECT_FALSE(again->Get_DeviceID(2));
  EXPECT_TRUE(again->Get_DeviceID(1));
  EXPECT_EQ(again->Get_Configuration().TankCount, 0);
}

TEST_F(StoreTest, UnknownIdChangesNothing) {
  auto db = Open();
  db->New_Device(3);
  ASSERT_TRUE(db->Get_DeviceID(1));
  const std::string conf = Bytes("conf.dat"), tank = Bytes("tank.dat");
  const auto config = db->Get_Configuration();

  // An ID with no row: the removal and both saves do nothing, and the saves return false.
  db->Remove_Device(42);
  EXPECT_FALSE(db->Save_DeviceChanges(42, SeededDevice(42, 1)));
  EXPECT_FALSE(db->Save_TankChanges(42, SeededTank(42, 1)));
  EXPECT_FALSE(db->Get_DeviceID(42));

  EXPECT_EQ(Bytes("conf.dat"), conf);
  EXPECT_EQ(Bytes("tank.dat"), tank);
  EXPECT_EQ(db->Get_Configuration(), config);
  EXPECT_EQ(db->Get_Device(), FirstRunDeviceRecord());
  EXPECT_EQ(db->Get_Tank(), FirstRunTankRecord());
}

TEST_F(StoreTest, SaveDeviceChangesWritesFields1To16Only) {
  auto db = Open();
  ASSERT_TRUE(db->Save_TankChanges(1, SeededTank(1, 5)));
  const auto before = RawRows(dir_ / "tank.dat", "tbDevice").at(0);

  // The first 16 columns, ID through Device_Enabled, change; the other 47 keep what the tank save
  // wrote.
  ASSERT_TRUE(db->Save_DeviceChanges(1, SeededDevice(1, 8)));
  EXPECT_EQ(db->Get_Device(), SeededDevice(1, 8));
  EXPECT_EQ(db->Get_Tank(), SeededTank(1, 5));

  const auto after = RawRows(dir_ / "tank.dat", "tbDevice").at(0);
  ASSERT_EQ(after.size(), 63u);
  EXPECT_NE(std::vector(after.begin(), after.begin() + 16),
            std::vector(before.begin(), before.begin() + 16));
  EXPECT_EQ(std::vector(after.begin() + 16, after.end()),
            std::vector(before.begin() + 16, before.end()));
}

TEST_F(StoreTest, SaveTankChangesWritesFields17To63Only) {
  auto db = Open();
  ASSERT_TRUE(db->Save_DeviceChanges(1, SeededDevice(1, 5)));
  const auto before = RawRows(dir_ / "tank.dat", "tbDevice").at(0);

  // The tank part never writes field 1, whatever the record's Device_ID says.
  ASSERT_TRUE(db->Save_TankChanges(1, SeededTank(77, 8)));
  // In memory the record is kept as given, Device_ID 77 included; the reload below shows the row
  // still has ID 1.
  EXPECT_EQ(db->Get_Device(), SeededDevice(1, 5));
  EXPECT_EQ(db->Get_Tank(), SeededTank(77, 8));

  const auto after = RawRows(dir_ / "tank.dat", "tbDevice").at(0);
  EXPECT_EQ(std::vector(after.begin(), after.begin() + 16),
            std::vector(before.begin(), before.begin() + 16));
  EXPECT_NE(std::vector(after.begin() + 16, after.end()),
            std::vector(before.begin() + 16, before.end()));
  db.reset();
  auto again = Open();
  ASSERT_TRUE(again->Get_DeviceID(1));
  EXPECT_EQ(again->Get_Tank(), SeededTank(1, 8));
}

TEST_F(StoreTest, SaveDeviceChangesMovesTheRowToANewIdButNeverOntoAnother) {
  auto db = Open();
  db->New_Device(3);
  TDevice_Record moved = SeededDevice(5, 1);
  // A record with another ID moves row 1 to ID 5, and the tank part follows it.
  ASSERT_TRUE(db->Save_DeviceChanges(1, moved));
  EXPECT_FALSE(db->Get_DeviceID(1));
  ASSERT_TRUE(db->Get_DeviceID(5));
  EXPECT_EQ(db->Get_Tank().Device_ID, 5);

  const std::string tank = Bytes("tank.dat");
  const TDevice_Record device = db->Get_Device();
  const TTank_Record tankRecord = db->Get_Tank();
  // ID 2 already exists, so the move throws StoreError and leaves both the file and memory as they
  // were.
  EXPECT_THROW(db->Save_DeviceChanges(5, SeededDevice(2, 1)), StoreError);
  EXPECT_EQ(Bytes("tank.dat"), tank);
  EXPECT_EQ(db->Get_Device(), device);
  EXPECT_EQ(db->Get_Tank(), tankRecord);
  db.reset();

  auto again = Open();
  // Rows come back in ID order: 2 first, then the moved 5.
  again->Get_First_Device();
  EXPECT_EQ(again->Get_Device(), NewDeviceRecord(2, 3));
  ASSERT_TRUE(again->Get_Next_Device());
  EXPECT_EQ(again->Get_Device(), moved);
}

// One reload case: what is saved, and what a reload must return.
struct RoundTripCase {
  const char* name;
  TConfiguration_Record config;
  TDevice_Record device;
  TTank_Record tank;
  // What a reload gives back, where that differs from what was saved.
  TConfiguration_Record configBack;
  TDevice_Record deviceBack;
  TTank_Record tankBack;
};

RoundTripCase Seeded() {
  return {"seeded",         SeededConfiguration(3), SeededDevice(1, 4),
          SeededTank(1, 5), SeededConfiguration(3), SeededDevice(1, 4),
          SeededTank(1, 5)};
}

// Every number at its limit, every text exactly at its size (Latin-1 characters included).
RoundTripCase Extremes() {
  // Text fills sit exactly at the kept sizes: 75 for AlarmEmailContact, Name, Material and
  // Location, 100 for the other configuration texts, 15 for addresses, and 40 for SpareS1 and
  // SpareS2.
  RoundTripCase c{"extremes", {}, {}, {}, {}, {}, {}};
  auto& k = c.config;
  k.Config_ID = 1, k.TankCount = INT_MAX, k.Installed_Date = 45356.999988425923;
  k.AlarmEmailContact = std::string(75, '\xFF');
  k.Zorvek_IP = std::string(100, 'i'), k.Zorvek_Support = std::string(100, '\xE9');
  k.Zorvek_Spare = std::string(99, 'x') + '\x01';
  k.Spare1 = INT_MIN, k.Spare2 = INT_MAX, k.SpareF1 = FLT_MAX, k.SpareB1 = true, k.SpareB2 = true;
  auto& d = c.device;
  d.Device_ID = 1, d.TankID = INT_MIN, d.CommType = INT_MAX, d.CommNumber = -1;
  d.PollingAddress = 63, d.MultiDrop = d.MultiDropMaster = d.Device_Enabled = true;
  d.IP_Address = "255.255.255.255", d.IP_SubNet = std::string(15, '\xB0');
  d.IP_Gateway = std::string(15, '9');
  d.ManufactureID_Code = d.ManufactureID_Device_Type = d.ManufactureID = INT_MAX;
  d.DeviceID = 0xFFFFFF, d.Protocol = INT_MIN;
  auto& t = c.tank;
  t.Device_ID = 1, t.Name = std::string(75, 'N'), t.Material = std::string(75, '\xC4');
  t.Location = std::string(74, 'L') + '\xDF', t.TankShape = INT_MIN;
  t.Diameter = DBL_MAX, t.Height = -DBL_MAX, t.Radius = DBL_MIN;
  t.Length = std::numeric_limits<double>::denorm_min(), t.Width = 1.0 / 3.0;
  t.Density = -std::numeric_limits<double>::infinity();
  t.Units = INT_MAX, t.Mass_Units = INT_MIN;
  t.Maximum_Height = FLT_MAX, t.Minimum_Height = -FLT_MAX, t.Alarm_Max_Height = FLT_MIN;
  t.Alarm_Max_Level = std::numeric_limits<float>::denorm_min();
  t.Alarm_Min_Level = std::numeric_limits<float>::infinity(), t.Alarm_Max_Percent = 1.0f / 3.0f;
  t.Alarm_Min_Percent = -1e-30f, t.SpareF1 = 16777217.0f, t.SpareF2 = 0.1f;
  t.Email_Alarm = t.ShowName = t.ShowLocation = t.ShowMaterial = t.ShowTank = true;
  t.ShowMass = t.ShowPercent = t.Height_Alarm_On = t.Percent_Alarm_On = t.SpareB2 = true;
  t.SpareS1 = std::string(40, '\x80'), t.SpareS2 = std::string(40, 's');
  t.Spare1 = t.Spare3 = t.Spare5 = INT_MIN, t.Spare2 = t.Spare4 = INT_MAX;
  // Nothing at or inside its limit changes, so each expected value is the saved one.
  c.configBack = c.config, c.deviceBack = c.device, c.tankBack = c.tank;
  return c;
}

// Texts beyond their sizes are cut to their sizes, counted in characters.
RoundTripCase BeyondSizes() {
  RoundTripCase c = Seeded();
  c.name = "beyond sizes";
  // Sets a text to its size plus "tail" and expects exactly size characters back. The non-ASCII
  // fills take two bytes each in the file, as TextsAreUtf8InTheFile shows, so they check that the
  // cut is not made on bytes.
  const auto set = [](std::string& in, std::string& back, std::size_t size, char ch) {
    in = std::string(size, ch) + "tail";
    back = std::string(size, ch);
  };
  set(c.config.AlarmEmailContact, c.configBack.AlarmEmailContact, 75, '\xE9');
  set(c.config.Zorvek_IP, c.configBack.Zorvek_IP, 100, 'a');
  set(c.config.Zorvek_Support, c.configBack.Zorvek_Support, 100, '\xFC');
  set(c.config.Zorvek_Spare, c.configBack.Zorvek_Spare, 100, 'c');
  set(c.device.IP_Address, c.deviceBack.IP_Address, 15, '1');
  set(c.device.IP_SubNet, c.deviceBack.IP_SubNet, 15, '\xA0');
  set(c.device.IP_Gateway, c.deviceBack.IP_Gateway, 15, '3');
  set(c.tank.Name, c.tankBack.Name, 75, '\xD6');
  set(c.tank.Material, c.tankBack.Material, 75, 'm');
  set(c.tank.Location, c.tankBack.Location, 75, 'l');
  set(c.tank.SpareS1, c.tankBack.SpareS1, 40, '\xE4');
  set(c.tank.SpareS2, c.tankBack.SpareS2, 40, 't');
  return c;
}

TEST_F(StoreTest, EveryFieldSurvivesAReload) {
  // All three cases share one folder; each overwrites the configuration and device 1 left by the
  // case before.
  for (const RoundTripCase& c : {Seeded(), Extremes(), BeyondSizes()}) {
    SCOPED_TRACE(c.name);
    auto db = Open();
    db->Set_Configuration(c.config);
    db->Save_Configuration();
    ASSERT_TRUE(db->Save_DeviceChanges(1, c.device));
    ASSERT_TRUE(db->Save_TankChanges(1, c.tank));
    // The table in memory already holds what the file holds.
    ASSERT_TRUE(db->Get_DeviceID(1));
    EXPECT_EQ(db->Get_Device(), c.deviceBack);
    EXPECT_EQ(db->Get_Tank(), c.tankBack);
    db.reset();

    // A later clock, so the Installed_Date checked must come from the saved configuration.
    auto again = Open(kNow + 2);
    TConfiguration_Record config = c.configBack;
    // A reload reports Config_ID 1, as the next test checks for a saved 9.
    config.Config_ID = 1;
    EXPECT_EQ(again->Get_Configuration(), config);
    again->Get_First_Device();
    EXPECT_EQ(again->Get_Device(), c.deviceBack);
    EXPECT_EQ(again->Get_Tank(), c.tankBack);
  }
}

TEST_F(StoreTest, ConfigurationIdIsNeverRewritten) {
  auto db = Open();
  TConfiguration_Record config = SeededConfiguration(4);
  // Saved with ID 9, yet the reload gives 1 and every other field as saved.
  config.Config_ID = 9;
  db->Set_Configuration(config);
  db->Save_Configuration();
  db.reset();
  auto again = Open();
  config.Config_ID = 1;
  EXPECT_EQ(again->Get_Configuration(), config);
}

// SQLite keeps neither NaN nor the sign of zero in a REAL column.
TEST_F(StoreTest, NotANumberReadsBackAsNotANumberAndNegativeZeroAsZero) {
  auto db = Open();
  TTank_Record tank = FirstRunTankRecord();
  tank.Maximum_Height = std::bit_cast<float>(0x7FA00000u);
  tank.Density = std::numeric_limits<double>::quiet_NaN();
  tank.SpareF1 = -0.0f;
  ASSERT_TRUE(db->Save_TankChanges(1, tank));
  ASSERT_TRUE(db->Get_DeviceID(1));
  const TTank_Record inMemory = db->Get_Tank();
  db.reset();
  auto again = Open();
  again->Get_First_Device();
  // The in-memory copy taken after saving and the reloaded one must agree: NaN in both floating
  // fields, and all of SpareF1's bits zero, which is positive zero.
  for (const TTank_Record& t : {inMemory, again->Get_Tank()}) {
    EXPECT_TRUE(std::isnan(t.Maximum_Height));
    EXPECT_TRUE(std::isnan(t.Density));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(t.SpareF1), 0u);
  }
}

TEST_F(StoreTest, TextsAreUtf8InTheFile) {
  auto db = Open();
  TTank_Record tank = FirstRunTankRecord();
  // Bytes above 127 in the record; the raw read of column 16, Name, must show each as a two-byte
  // UTF-8 sequence.
  tank.Name =
      "K\xE4se \xB0"
      "C";
  ASSERT_TRUE(db->Save_TankChanges(1, tank));
  EXPECT_EQ(RawRows(dir_ / "tank.dat", "tbDevice").at(0).at(16),
            "text:K\xC3\xA4se \xC2\xB0"
            "C");
}

TEST_F(StoreTest, GetNextDeviceReadsTheLastRowTwiceThenFails) {
  auto db = Open();
  db->New_Device(7);
  db->New_Device(8);
  // Three rows now exist: 1, 2 and 3.
  db->Get_First_Device();
  EXPECT_EQ(db->Get_Device().Device_ID, 1);
  std::vector<int> ids;
  while (db->Get_Next_Device())
    ids.push_back(db->Get_Device().Device_ID);
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 3}));
  EXPECT_EQ(db->Get_Device(), NewDeviceRecord(3, 8));
  EXPECT_FALSE(db->Get_Next_Device());

  // Starting over after the end.
  db->Get_First_Device();
  // Get_First_Device rewinds, so Get_Next_Device gives row 2 again.
  EXPECT_TRUE(db->Get_Next_Device());
  EXPECT_EQ(db->Get_Device().Device_ID, 2);
}

TEST_F(StoreTest, TankFileMissingBesideConfigurationGivesAnEmptyTable) {
  // Writes device 2 and TankCount 1; then tank.dat is deleted while conf.dat still counts that
  // tank.
  Open()->New_Device(3);
  const std::string conf = Bytes("conf.dat");
  fs::remove(dir_ / "tank.dat");

  auto db = Open(kNow + 1);
  // A missing tank.dat beside an existing conf.dat is not reported: the store starts with an empty
  // device table and leaves conf.dat's bytes and count as they were.
  EXPECT_TRUE(db->Get_StartupMessages().empty());
  EXPECT_EQ(Bytes("conf.dat"), conf);
  EXPECT_EQ(db->Get_Configuration().TankCount, 1);
  db->Get_First_Device();
  EXPECT_EQ(db->Get_Device(), TDevice_Record{});
  EXPECT_EQ(db->Get_Tank(), TTank_Record{});
  EXPECT_FALSE(db->Get_Next_Device());
  EXPECT_FALSE(db->Get_DeviceID(1));

  // With no rows the next ID is 1, and the count goes from 1 to 2.
  db->New_Device(5);
  db.reset();
  auto again = Open();
  ASSERT_TRUE(again->Get_DeviceID(1));
  EXPECT_EQ(again->Get_Device(), NewDeviceRecord(1, 5));
  EXPECT_EQ(again->Get_Configuration().TankCount, 2);
}

// A fresh conf.dat must not take the devices with it.
TEST_F(StoreTest, ConfigurationMissingKeepsTheDevices) {
  {
    auto db = Open();
    db->New_Device(3);
    ASSERT_TRUE(db->Save_TankChanges(2, SeededTank(2, 6)));
  }
  fs::remove(dir_ / "conf.dat");

  const TDateTime later = kNow + 10;
  // conf.dat is rebuilt with the later clock as its Installed_Date and a message is added, while
  // tank.dat's rows, including device 2's saved tank, are kept.
  auto db = Open(later);
  TConfiguration_Record config;
  config.Config_ID = 1;
  config.Installed_Date = later;
  EXPECT_EQ(db->Get_Configuration(), config);
  ASSERT_EQ(db->Get_StartupMessages().size(), 1u);
  EXPECT_NE(db->Get_StartupMessages()[0].find("conf.dat was missing"), std::string::npos);
  ASSERT_TRUE(db->Get_DeviceID(2));
  EXPECT_EQ(db->Get_Tank(), SeededTank(2, 6));
}

TEST_F(StoreTest, ConfigurationMissingBesideAnEmptyTankFileIsAFirstRun) {
  Open();
  fs::remove(dir_ / "tank.dat");
  Open();  // writes tank.dat with no rows
  fs::remove(dir_ / "conf.dat");
  // With no devices to keep, a missing conf.dat is a plain first run: no message, and the
  // first-run device row is written.
  auto db = Open();
  EXPECT_TRUE(db->Get_StartupMessages().empty());
  db->Get_First_Device();
  EXPECT_EQ(db->Get_Device(), FirstRunDeviceRecord());
  EXPECT_EQ(db->Get_Tank(), FirstRunTankRecord());
}

TEST_F(StoreTest, CreateDatabaseFilesResetsBothFilesToTheFirstRunRows) {
  auto db = Open();
  db->New_Device(3);
  db->Set_Configuration(SeededConfiguration(2));
  db->Save_Configuration();
  // Both files go back to first-run rows. The in-memory configuration keeps the seeded values,
  // while device 2 is gone from the in-memory table.
  db->CreateDatabase_Files();
  EXPECT_EQ(db->Get_Configuration(), SeededConfiguration(2));
  EXPECT_FALSE(db->Get_DeviceID(2));
  db.reset();

  auto again = Open(kNow + 3);
  TConfiguration_Record config;
  config.Config_ID = 1;
  // The reset was stamped by the kNow clock open at the time, not by the kNow + 3 of the reopen.
  config.Installed_Date = kNow;
  EXPECT_EQ(again->Get_Configuration(), config);
  again->Get_First_Device();
  EXPECT_EQ(again->Get_Device(), FirstRunDeviceRecord());
  EXPECT_FALSE(again->Get_DeviceID(2));
}

TEST_F(StoreTest, LockIsAPlainFlagFreeAfterStartUp) {
  auto db = Open();
  EXPECT_FALSE(db->Get_Lock());
  // Lock_Database returns false while the flag is already set, and UnLock_Database clears it.
  EXPECT_TRUE(db->Lock_Database());
  EXPECT_FALSE(db->Lock_Database());
  db->UnLock_Database();
  EXPECT_TRUE(db->Lock_Database());
}

}  // namespace
}  // namespace tv
