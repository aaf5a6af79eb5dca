/*
 * Checks how the store recovers when one of its two files, conf.dat or tank.dat, is damaged at
 * start-up. Each test builds a store in a temporary folder and damages one file without going
 * through the store. It then reopens the store and checks four things: the damaged file is renamed
 * aside with its bytes intact, exactly one startup message names it, the other file is untouched,
 * and the damaged file is rebuilt with first-run rows. The parameterized test crosses every kind
 * of damage with both files. The tests after it cover an empty configuration table, repeated
 * damage, a leftover journal and a file locked by another connection.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "store/tankvista_db.h"
#include "store_test_support.h"

namespace tv {
namespace {

using namespace tv::test;

// Suffix the store is expected to add to a file it keeps aside when opened with FixedClock() at
// its default time; every test below that checks the kept name reopens with that clock.
const char* const kKept = ".damaged-20240305-140709";

// One way to spoil a file: apply gets the file's path and the name of the table the store expects
// in that file.
struct Damage {
  const char* name;
  void (*apply)(const fs::path& file, const char* table);
};

// Kinds of damage, each used on both files. The two SQL kinds leave a readable SQLite file with
// the wrong layout: one renames the expected table, the other drops SpareB2, a column both tables
// have.
const Damage kDamages[] = {
    {"not a database",
     [](const fs::path& f, const char*) { WriteBytes(f, std::string(3000, 'x') + "\n"); }},
    {"empty", [](const fs::path& f, const char*) { WriteBytes(f, ""); }},
    {"truncated inside the header",
     [](const fs::path& f, const char*) { WriteBytes(f, FileBytes(f).substr(0, 60)); }},
    {"truncated to its first page",
     [](const fs::path& f, const char*) { WriteBytes(f, FileBytes(f).substr(0, 4096)); }},
    {"wrong table",
     [](const fs::path& f, const char* table) {
       RawExecute(f, std::string("ALTER TABLE ") + table + " RENAME TO tbSomethingElse");
     }},
    {"missing column",
     [](const fs::path& f, const char* table) {
       RawExecute(f, std::string("ALTER TABLE ") + table + " DROP COLUMN SpareB2");
     }},
    {"a folder in its place",
     [](const fs::path& f, const char*) {
       // The file is replaced by a folder holding one file, so the test can check that the whole
       // folder, contents included, is what gets moved aside.
       fs::remove(f);
       fs::create_directory(f);
       WriteBytes(f / "inside", "kept");
     }},
};

// Which file to damage, the table that damage acts on, and the other file, which must come through
// byte for byte.
struct Target {
  const char* file;
  const char* table;
  const char* other;
};

// These overloads name each parameter in gtest output instead of dumping its bytes.
void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}
void PrintTo(const Target& t, std::ostream* os) {
  *os << t.file;
}

class DamagedFile : public ::testing::TestWithParam<std::tuple<Damage, Target>> {
 protected:
  // A configuration and two devices that differ from the first-run rows.
  void SetUpStore() {
    // With kNow - 30, nothing written during setup carries the kNow that first-run rows written by
    // the reopen must carry.
    TTankvistaDB db(dir_.path(), FixedClock(kNow - 30));
    db.Set_Configuration(SeededConfiguration(2));
    db.Save_Configuration();
    // Device 1 now differs from the first-run row. New_Device adds device 2 and counts a tank,
    // raising the seeded TankCount from 2 to 3, which keptConfig below repeats.
    ASSERT_TRUE(db.Save_DeviceChanges(1, SeededDevice(1, 3)));
    db.New_Device(4);
  }

  TempFolder dir_;
};

TEST_P(DamagedFile, IsKeptAsideAndReplacedByFirstRunRowsWhileTheOtherFileIsKept) {
  const auto& [damage, target] = GetParam();
  SetUpStore();
  const fs::path file = dir_ / target.file;
  damage.apply(file, target.table);
  // A folder has no bytes to compare, so its contents are checked through the file inside it
  // instead.
  const std::string damagedBytes = fs::is_regular_file(file) ? FileBytes(file) : "";
  const std::string otherBytes = FileBytes(dir_ / target.other);

  // Opening with the default clock makes the kept copy end in kKept.
  TTankvistaDB db(dir_.path(), FixedClock());

  const std::string kept = std::string(target.file) + kKept;
  ASSERT_EQ(db.Get_StartupMessages().size(), 1u);
  const std::string& message = db.Get_StartupMessages()[0];
  // rfind from position 0 checks that the message starts with this text.
  EXPECT_EQ(message.rfind(std::string(target.file) + " could not be read", 0), 0u) << message;
  EXPECT_NE(message.find(kept), std::string::npos) << message;
  // Exactly the two store files and the kept copy: nothing else, such as a journal, may be left in
  // the folder.
  std::vector<std::string> names{"conf.dat", "tank.dat", kept};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(FolderNames(dir_.path()), names);
  if (fs::is_directory(dir_ / kept)) {
    EXPECT_EQ(FileBytes(dir_ / kept / "inside"), "kept");
  } else {
    EXPECT_EQ(FileBytes(dir_ / kept), damagedBytes);
  }
  EXPECT_EQ(FileBytes(dir_ / target.other), otherBytes);

  TConfiguration_Record keptConfig = SeededConfiguration(2);
  ++keptConfig.TankCount;
  TConfiguration_Record firstRun;
  firstRun.Config_ID = 1;
  firstRun.Installed_Date = kNow;
  // Damaged conf.dat: the configuration is first-run (ID 1, dated kNow, all else default), while
  // tank.dat still holds device 1 as saved and device 2.
  const bool confDamaged = std::string(target.file) == "conf.dat";
  EXPECT_EQ(db.Get_Configuration(), confDamaged ? firstRun : keptConfig);
  db.Get_First_Device();
  if (confDamaged) {
    EXPECT_EQ(db.Get_Device(), SeededDevice(1, 3));
    EXPECT_TRUE(db.Get_DeviceID(2));
  } else {
    // Damaged tank.dat: the configuration keeps TankCount 3, but the only device is the first-run
    // row, disabled and showing volume.
    EXPECT_EQ(db.Get_Device().Device_ID, 1);
    EXPECT_FALSE(db.Get_Device().Device_Enabled);
    EXPECT_TRUE(db.Get_Tank().ShowVolume);
    EXPECT_FALSE(db.Get_DeviceID(2));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachKindInEachFile, DamagedFile,
    ::testing::Combine(::testing::ValuesIn(kDamages),
                       ::testing::Values(Target{"conf.dat", "tbConfiguration", "tank.dat"},
                                         Target{"tank.dat", "tbDevice", "conf.dat"})),
    [](const auto& test) {
      // gtest test names allow only letters, digits and underscores, so "conf.dat" with "not a
      // database" becomes conf_dat_not_a_database. The cast to unsigned char keeps isalnum defined
      // for bytes above 127.
      std::string name =
          std::string(std::get<1>(test.param).file) + "_" + std::get<0>(test.param).name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(DamagedFileAlso, ConfigurationWithoutItsRowIsKeptAside) {
  TempFolder dir;
  // A temporary object: it writes the first-run files and closes them at the end of this
  // statement, before the raw delete opens conf.dat.
  TTankvistaDB(dir.path(), FixedClock(kNow - 1));
  // The table survives but its one row is gone, which the store must also treat as damage.
  RawExecute(dir / "conf.dat", "DELETE FROM tbConfiguration");
  TTankvistaDB db(dir.path(), FixedClock());
  ASSERT_EQ(db.Get_StartupMessages().size(), 1u);
  EXPECT_TRUE(fs::exists(dir / (std::string("conf.dat") + kKept)));
  EXPECT_EQ(db.Get_Configuration().Config_ID, 1);
}

TEST(DamagedFileAlso, AnEarlierCopyKeptAsideIsNeverReplaced) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  for (const char* bytes : {"first damage", "second damage"}) {
    WriteBytes(dir / "tank.dat", bytes);
    // Each open uses the same clock, so the second damaged copy would get the same kept name; it
    // must get a -2 ending instead of overwriting the first.
    TTankvistaDB(dir.path(), FixedClock());
  }
  EXPECT_EQ(FileBytes(dir / (std::string("tank.dat") + kKept)), "first damage");
  EXPECT_EQ(FileBytes(dir / (std::string("tank.dat") + kKept + "-2")), "second damage");
}

// A journal beside a new file would be played back into it.
TEST(DamagedFileAlso, ItsJournalGoesWithIt) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  fs::remove(dir / "conf.dat");
  fs::create_directory(dir / "conf.dat");
  // A journal lies beside the folder that stands in for conf.dat.
  WriteBytes(dir / "conf.dat-journal", "its journal");
  TTankvistaDB db(dir.path(), FixedClock());
  // The journal is moved under the kept name plus -journal, so it stays paired with the copy it
  // belongs to and nothing is left to replay into the new file.
  EXPECT_EQ(FileBytes(dir / (std::string("conf.dat") + kKept + "-journal")), "its journal");
  EXPECT_FALSE(fs::exists(dir / "conf.dat-journal"));
  EXPECT_EQ(db.Get_Configuration().Config_ID, 1);
}

// A file another program holds is in use, not damaged: it is left where it is.
TEST(DamagedFileAlso, AFileInUseIsReportedAndLeftAlone) {
  TempFolder dir;
  TTankvistaDB(dir.path(), FixedClock());
  const std::string before = FileBytes(dir / "conf.dat");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "conf.dat").c_str(), &other), SQLITE_OK);
  // BEGIN EXCLUSIVE makes this second connection hold its lock until sqlite3_close, so the store
  // meets the file while it is held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    TTankvistaDB db(dir.path(), FixedClock());
    ADD_FAILURE() << "opened a file that another program holds";
  } catch (const StoreError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("conf.dat could not be opened", 0), 0u) << e.what();
  }
  sqlite3_close(other);
  // Once the lock is released, nothing has been renamed, added or rewritten.
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"conf.dat", "tank.dat"}));
  EXPECT_EQ(FileBytes(dir / "conf.dat"), before);
}

}  // namespace
}  // namespace tv
