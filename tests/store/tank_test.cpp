/*
 * Checks TTank, which holds its own copy of a tank record and two caller-owned pointers, and saves
 * the record's tank part through the database. The save tests check that the device part and
 * unknown rows stay untouched. They also check that the lock is free afterwards unless someone
 * else already held it.
 */
#include <gtest/gtest.h>

#include "store/tank.h"
#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

TEST(Tank, KeepsItsOwnCopyOfTheRecord) {
  TempFolder dir;
  TTankvistaDB db(dir.path(), FixedClock());
  TTank_Record record = SeededTank(1, 3);
  int image = 0, meter = 0;
  TTank tank(db, record, &image, &meter);
  record.Name = "changed by the caller";
  record.Maximum_Height = 1;
  EXPECT_EQ(tank.Get_TankData(), SeededTank(1, 3));
  EXPECT_EQ(tank.Get_Image(), &image);
  EXPECT_EQ(tank.Get_Tank_ProgressBar(), &meter);
}

TEST(Tank, SavesOnlyTheTankPartOfItsRowAndReleasesTheLock) {
  TempFolder dir;
  {
    TTankvistaDB db(dir.path(), FixedClock());
    db.New_Device(2);
    ASSERT_TRUE(db.Save_DeviceChanges(2, SeededDevice(2, 4)));
    TTank tank(db, SeededTank(2, 9), nullptr, nullptr);
    EXPECT_TRUE(tank.Save_Tank_Changes());
    EXPECT_FALSE(db.Get_Lock());
  }
  TTankvistaDB again(dir.path(), FixedClock());
  ASSERT_TRUE(again.Get_DeviceID(2));
  // SeededDevice(2, 4), written first, survives the tank save, so only the tank columns were
  // written.
  EXPECT_EQ(again.Get_Device(), SeededDevice(2, 4));
  EXPECT_EQ(again.Get_Tank(), SeededTank(2, 9));
}

TEST(Tank, UnknownRowSavesNothingAndReleasesTheLock) {
  TempFolder dir;
  TTankvistaDB db(dir.path(), FixedClock());
  const std::string before = FileBytes(dir / "tank.dat");
  TTank tank(db, SeededTank(5, 1), nullptr, nullptr);
  EXPECT_FALSE(tank.Save_Tank_Changes());
  EXPECT_FALSE(db.Get_Lock());
  EXPECT_EQ(FileBytes(dir / "tank.dat"), before);
}

// On one thread a lock held elsewhere never comes free: report it instead of waiting forever,
// and leave the holder's lock alone.
TEST(Tank, LockHeldElsewhereIsReportedNotAwaited) {
  TempFolder dir;
  TTankvistaDB db(dir.path(), FixedClock());
  const std::string before = FileBytes(dir / "tank.dat");
  ASSERT_TRUE(db.Lock_Database());
  TTank tank(db, SeededTank(1, 2), nullptr, nullptr);
  // The test holds the lock, so the save throws StoreError; the lock stays held and the file keeps
  // its bytes.
  EXPECT_THROW(tank.Save_Tank_Changes(), StoreError);
  EXPECT_TRUE(db.Get_Lock());
  EXPECT_EQ(FileBytes(dir / "tank.dat"), before);
}

}  // namespace
}  // namespace tv
