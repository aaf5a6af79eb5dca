#include "publish/outbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "event/wall_clock.h"
#include "publish/outbox_schema.h"
#include "publish/reading_format.h"
#include "publish_test_support.h"
#include "store/sqlite_handle.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::At;
using test::SomeReading;
using test::TempFolder;

// A numbered reading of `tank` taken `ms` after the test's epoch.
Reading Numbered(int tank, std::int64_t seq, std::int64_t ms = 0) {
  Reading r = SomeReading(tank, At(ms));
  r.sequence = seq;
  return r;
}

std::int64_t Store(Outbox& o, const Reading& r, int attempts = 0) {
  return o.Store(std::span(&r, 1), attempts).front();
}

TDateTime KeptAt() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

// The files in the folder, but the write-ahead log of the outbox open there.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename() != "outbox.db-wal") names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The statements bind and read a reading's columns by their places in the table.
TEST(Outbox, TheReadingsColumnsAreNamedInTheTablesOrder) {
  const auto& columns = ReadingTable().columns;
  ASSERT_EQ(columns.size(), static_cast<std::size_t>(kInventoryNote) + 1);
  const std::pair<ReadingColumn, std::string_view> named[] = {{kId, "id"},
                                                              {kAttempts, "attempts"},
                                                              {kDistance, "distance"},
                                                              {kUnit, "unit"},
                                                              {kCurrentAgeMs, "current_age_ms"},
                                                              {kStatus, "status"},
                                                              {kQuality, "quality"},
                                                              {kReason, "reason"},
                                                              {kLevel, "level"},
                                                              {kMassUnit, "mass_unit"},
                                                              {kTankAlarms, "tank_alarms"},
                                                              {kInventoryNote, "inventory_note"}};
  for (const auto& [at, name] : named)
    EXPECT_EQ(columns[at].name, name);
}

TEST(Outbox, EachTanksNumbersAndTheStreamGoOnAcrossARestart) {
  TempFolder dir("outbox-numbers");
  const auto file = dir.path() / "outbox.db";
  std::string stream;
  {
    Outbox o(file);
    stream = o.stream();
    EXPECT_EQ(stream.size(), 16u);
    EXPECT_TRUE(o.sequences().empty());
    Store(o, Numbered(0, 1));
    Store(o, Numbered(0, 2));
    o.SaveSequence(3, 7);  // numbered, not stored
    o.SaveSequence(3, 5);  // never back
    EXPECT_EQ(o.Count(), 2);
  }
  Outbox o(file);
  EXPECT_EQ(o.stream(), stream);
  EXPECT_EQ(o.sequences(), (std::map<int, std::int64_t>{{0, 2}, {3, 7}}));
  EXPECT_EQ(o.Count(), 2);
  EXPECT_TRUE(o.notes().empty());
}

// Stored as values, the reading comes back as it went in: absent values stay absent, each
// value's time is kept to the millisecond, the texts and the quality too.
TEST(Outbox, AReadingComesBackAsItWasStored) {
  TempFolder dir("outbox-values");
  Outbox o(dir.path() / "outbox.db");
  std::vector<Reading> in;
  in.push_back(Numbered(2, 41, 125));
  Reading odd = Numbered(5, 9, 7);
  odd.distance.reset();
  odd.unitCode = 45;
  odd.distanceTime = At(-61'234);
  odd.currentMa.reset();
  odd.percent = -3.5f;
  odd.currentTime.reset();
  odd.lossOfEcho = odd.noise = odd.currentSaturated = true;
  odd.status = "Error - Device Busy";
  odd.responseCode = 32;
  odd.deviceStatus = 0x90;
  odd.quality = Quality::Stale;
  odd.qualityReason = "no response from the sensor";
  in.push_back(odd);
  // A tank with contents: every value and unit, two alarms, and one without a level.
  Reading full = Numbered(1, 3, 9);
  full.contents = ReadingContents{
      21.35f, "ft", 12514.6f, "gal", 88853.7f, "lb", {"high-level", "maximum-height"}, ""};
  in.push_back(full);
  Reading empty = Numbered(1, 4, 10);
  empty.contents = ReadingContents{};
  empty.contents->note = "no distance from the sensor";
  in.push_back(empty);
  o.Store(in, 0);
  const auto out = o.After(0, 10);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(out[i].reading);
    const Reading& a = in[i];
    Reading b = *out[i].reading;
    EXPECT_EQ(b.stream, o.stream());
    b.stream = a.stream;
    EXPECT_EQ(ReadingJson(b), ReadingJson(a));
    EXPECT_EQ(ReadingCsvRow(b), ReadingCsvRow(a));
    EXPECT_EQ(out[i].createdMs, UnixMs(a.time));
    EXPECT_EQ(b.contents.has_value(), a.contents.has_value());
  }
}

// An outbox of the layout before the tank's contents: its waiting readings stay and go out as
// they were, the file is brought up to date once, and readings with contents follow them.
TEST(Outbox, AnEarlierReadingTableGetsTheNewColumnsAndKeepsItsReadings) {
  TempFolder dir("outbox-earlier");
  const auto file = dir.path() / "outbox.db";
  const Reading waiting = Numbered(0, 7, 5);
  {
    Outbox made(file);
    Store(made, waiting);
  }
  {
    // The same file as the earlier layout had it.
    SqliteConnection db(file, true);
    for (std::size_t i = kFirstAddedReadingColumn; i < ReadingTable().columns.size(); ++i)
      db.Execute(std::string("ALTER TABLE reading DROP COLUMN ") + ReadingTable().columns[i].name);
    ASSERT_EQ(DeclaredColumns(db, "reading"), EarlierReadingColumns());
  }
  Reading full = Numbered(0, 8, 6);
  full.contents = ReadingContents{3.5f, "m", 27.5f, "m3", {}, "kg", {"high-level"}, "no density"};
  {
    Outbox o(file);
    ASSERT_EQ(o.notes().size(), 1u);
    EXPECT_NE(o.notes()[0].find("earlier layout"), std::string::npos) << o.notes()[0];
    EXPECT_EQ(o.sequences(), (std::map<int, std::int64_t>{{0, 7}}));
    Store(o, full);
  }
  Outbox again(file);
  EXPECT_TRUE(again.notes().empty());
  const auto out = again.After(0, 10);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].reading->sequence, 7);
  EXPECT_FALSE(out[0].reading->contents);
  Reading expected = waiting;
  expected.stream = again.stream();
  EXPECT_EQ(ReadingCsvRow(*out[0].reading), ReadingCsvRow(expected));
  ASSERT_TRUE(out[1].reading->contents);
  EXPECT_EQ(ReadingJson(*out[1].reading).substr(ReadingJson(*out[1].reading).find("\"level\"")),
            "\"level\":3.5,\"level_unit\":\"m\",\"volume\":27.5,\"volume_unit\":\"m3\","
            "\"mass\":null,\"mass_unit\":\"kg\",\"tank_alarms\":[\"high-level\"],"
            "\"inventory_note\":\"no density\"}");
}

TEST(Outbox, MessagesComeOutOldestFirstWithTheirAttempts) {
  TempFolder dir("outbox-order");
  Outbox o(dir.path() / "outbox.db");
  for (int i = 0; i < 5; ++i)
    Store(o, Numbered(i % 2, i / 2 + 1, 1000 + i), i == 4 ? 1 : 0);
  auto all = o.After(0, 10);
  ASSERT_EQ(all.size(), 5u);
  for (std::size_t i = 1; i < all.size(); ++i)
    EXPECT_LT(all[i - 1].id, all[i].id);
  EXPECT_EQ(all[2].reading->tankId, 0);
  EXPECT_EQ(all[2].reading->sequence, 2);
  EXPECT_EQ(all[2].createdMs, UnixMs(At(1002)));
  EXPECT_EQ(all[4].attempts, 1);

  o.MarkAttempt(all[1].id);
  o.Remove(all[0].id);
  const auto rest = o.After(0, 2);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].id, all[1].id);
  EXPECT_EQ(rest[0].attempts, 1);
  EXPECT_EQ(rest[1].attempts, 0);
  EXPECT_EQ(o.After(all[3].id, 10).size(), 1u);
}

TEST(Outbox, PruningDropsTheOldestByAgeAndBySize) {
  TempFolder dir("outbox-prune");
  Outbox o(dir.path() / "outbox.db");
  for (int i = 0; i < 10; ++i)
    Store(o, Numbered(0, i + 1, i * 1000));
  EXPECT_EQ(o.Prune(UnixMs(At(3000)), 0), 3);  // taken at 0, 1000, 2000
  EXPECT_EQ(o.Prune(0, 4), 3);                 // 7 left, 4 kept
  const auto left = o.After(0, 10);
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left.front().createdMs, UnixMs(At(6000)));
  EXPECT_EQ(o.Prune(0, 0), 0);
  EXPECT_EQ(o.Prune(UnixMs(At(60'000)), 0), 4);  // all too old
  EXPECT_EQ(o.Count(), 0);
}

TEST(Outbox, ASecondProgramInTheSameFolderIsToldTheOutboxIsInUse) {
  TempFolder dir("outbox-busy");
  Outbox first(dir.path() / "outbox.db");
  try {
    Outbox second(dir.path() / "outbox.db");
    FAIL() << "a second outbox opened";
  } catch (const OutboxError& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Store(first, Numbered(0, 1)), 1);
}

TEST(Outbox, AFolderThatCannotHoldItIsAnErrorNamingTheFile) {
  TempFolder dir("outbox-missing");
  const auto file = dir.path() / "no-such-folder" / "outbox.db";
  try {
    Outbox o(file);
    FAIL() << "opened";
  } catch (const OutboxError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

struct Foreign {
  const char* name;
  void (*make)(const fs::path& file);
};

// Whatever is in the way is kept as it was, beside the new outbox, and the log is told; the new
// outbox is a new stream, so a consumer never takes its numbers for the old ones.
TEST(Outbox, AFileThatIsNotAnOutboxIsKeptAsideAndANewStreamBegun) {
  const Foreign cases[] = {
      {"garbage", [](const fs::path& f) { std::ofstream(f) << std::string(5000, 'x'); }},
      {"another program's tables",
       [](const fs::path& f) {
         SqliteConnection db(f, true);
         db.Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
       }},
      {"an outbox table with other columns",
       [](const fs::path& f) {
         SqliteConnection db(f, true);
         db.Execute("CREATE TABLE reading (id INTEGER PRIMARY KEY, value REAL)");
       }},
      {"a database cut short",
       [](const fs::path& f) {
         {
           SqliteConnection db(f, true);
           db.Execute("PRAGMA page_size=1024");
           db.Execute("CREATE TABLE reading (id INTEGER PRIMARY KEY, x TEXT)");
           for (int i = 0; i < 50; ++i)
             db.Execute("INSERT INTO reading (x) VALUES (hex(randomblob(200)))");
         }
         fs::resize_file(f, 1500);
       }},
  };
  for (const Foreign& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir("outbox-foreign");
    const auto file = dir.path() / "outbox.db";
    c.make(file);
    std::ifstream before(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), {});
    Outbox o(file, &KeptAt);
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"outbox.db", "outbox.db.damaged-20261213-103000"}));
    std::ifstream kept(dir.path() / "outbox.db.damaged-20261213-103000", std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), {}) == bytes)
        << "the file kept aside is not the file that was there";
    ASSERT_FALSE(o.notes().empty());
    EXPECT_NE(o.notes()[0].find("kept as outbox.db.damaged-20261213-103000"), std::string::npos)
        << o.notes()[0];
    EXPECT_TRUE(o.sequences().empty());
    EXPECT_EQ(Store(o, Numbered(0, 1)), 1);
  }
}

// The numbers begin again at 1 in a new file: its stream tells them apart from the old ones.
TEST(Outbox, ADeletedOutboxComesBackAsANewStream) {
  TempFolder dir("outbox-deleted");
  const auto file = dir.path() / "outbox.db";
  std::string first;
  {
    Outbox o(file);
    first = o.stream();
    Store(o, Numbered(0, 1));
  }
  fs::remove(file);
  Outbox o(file);
  EXPECT_NE(o.stream(), first);
  EXPECT_TRUE(o.sequences().empty());
  ASSERT_EQ(o.notes().size(), 1u);
  EXPECT_NE(o.notes()[0].find("numbered from 1"), std::string::npos) << o.notes()[0];
}

// An outbox written before readings were stored as values: its messages go out first, as they
// were stored, its numbers go on, and once it is empty its table goes.
TEST(Outbox, AnOlderOutboxIsTakenOver) {
  TempFolder dir("outbox-older");
  const auto file = dir.path() / "outbox.db";
  {
    SqliteConnection db(file, true);
    db.Execute("PRAGMA journal_mode=WAL");
    db.Execute(
        "CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, topic TEXT NOT NULL, "
        "payload TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, created_ms INTEGER NOT NULL)");
    db.Execute("CREATE TABLE sequence (tank INTEGER PRIMARY KEY, last INTEGER NOT NULL)");
    db.Execute("CREATE INDEX outbox_created ON outbox (created_ms)");
    db.Execute(
        "INSERT INTO outbox (id, topic, payload, attempts, created_ms) VALUES "
        "(16, 'old/0/reading', '{\"tank\":0,\"seq\":16}', 1, 1000), "
        "(17, 'old/0/reading', '{\"tank\":0,\"seq\":17}', 0, 2000)");
    db.Execute("INSERT INTO sequence VALUES (0, 17)");
  }
  std::int64_t newId = 0;
  {
    Outbox o(file);
    EXPECT_EQ(o.sequences(), (std::map<int, std::int64_t>{{0, 17}}));
    ASSERT_EQ(o.notes().size(), 1u);
    EXPECT_NE(o.notes()[0].find("older form"), std::string::npos) << o.notes()[0];
    newId = Store(o, Numbered(0, 18));
    EXPECT_GT(newId, 17);
    EXPECT_EQ(o.Count(), 3);
    const auto all = o.After(0, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, 16);
    EXPECT_FALSE(all[0].reading);
    EXPECT_EQ(all[0].topic, "old/0/reading");
    EXPECT_EQ(all[0].payload, "{\"tank\":0,\"seq\":16}");
    EXPECT_EQ(all[0].attempts, 1);
    EXPECT_EQ(all[1].payload, "{\"tank\":0,\"seq\":17}");
    ASSERT_TRUE(all[2].reading);
    EXPECT_EQ(all[2].reading->sequence, 18);
    EXPECT_EQ(o.After(16, 1).front().id, 17);
    o.MarkAttempt(17);
    EXPECT_EQ(o.After(16, 1).front().attempts, 1);
    o.Remove(16);
    o.Remove(17);
  }
  {
    Outbox o(file);
    const auto left = o.After(0, 10);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, newId);
  }
  SqliteConnection check(file, false);
  EXPECT_EQ(check.QueryText("SELECT count(*) FROM sqlite_schema WHERE name = 'outbox'"), "0");
}

// What a reading costs on disk, and the write-ahead log's size, with a backlog of 20000
// readings of 16 tanks, a second's readings to a transaction.
TEST(Outbox, AReadingTakesUnder120BytesAndTheLogStaysSmall) {
  TempFolder dir("outbox-size");
  const auto file = dir.path() / "outbox.db";
  const int tanks = 16;
  const int readings = 20'000;
  {
    Outbox o(file);
    std::vector<Reading> second;
    for (int i = 0; i < readings; ++i) {
      Reading r = Numbered(i % tanks, i / tanks + 1, i * 62);
      r.distance = 10.0f + static_cast<float>(i % 1000) / 997.0f;
      r.currentMa = 4.0f + static_cast<float>(i % 700) / 43.0f;
      second.push_back(r);
      if (second.size() == tanks) {
        o.Store(second, 1);
        second.clear();
      }
    }
    fs::path wal = file;
    wal += "-wal";
    EXPECT_LE(fs::file_size(wal), 512u * 1024) << "the write-ahead log grew";
  }
  const double perReading = static_cast<double>(fs::file_size(file)) / readings;
  EXPECT_LE(perReading, 120.0);
  RecordProperty("bytes_per_reading", std::to_string(perReading));
}

}  // namespace
}  // namespace tv
