#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "event/manual_scheduler.h"
#include "event/wall_clock.h"
#include "publish/csv_history.h"
#include "publish/reading_format.h"
#include "publish_test_support.h"
#include "support/disk_faults.h"
#include "support/wall_time.h"

namespace tv {
namespace {

using test::FileLines;
using test::SomeReading;
using test::TempFolder;
using test::Utc;

// Readings a second apart across midnight (UTC), the time taken from the virtual clock: the day
// changes file at exactly 00:00:00, each file with its header once.
TEST(CsvHistory, ADayRolloverStartsTheNextDaysFileAtMidnight) {
  TempFolder dir("csv-rollover");
  ManualScheduler scheduler;
  const WallClock clock = SchedulerWallClock(scheduler, Utc(2026, 12, 31, 23, 59, 57));
  CsvHistory csv(dir.path());
  for (int i = 0; i < 6; ++i) {
    Reading r = SomeReading(4, clock());
    r.sequence = i + 1;
    csv.reading(r);
    scheduler.advance(1000);
  }
  const auto before = FileLines(dir.path() / "tank-4-2026-12-31.csv");
  const auto after = FileLines(dir.path() / "tank-4-2027-01-01.csv");
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(before[0], ReadingCsvHeader());
  EXPECT_EQ(after[0], ReadingCsvHeader());
  EXPECT_TRUE(before[3].starts_with("2026-12-31T23:59:59.000Z,4,3,")) << before[3];
  EXPECT_TRUE(after[1].starts_with("2027-01-01T00:00:00.000Z,4,4,")) << after[1];
  EXPECT_TRUE(after[3].starts_with("2027-01-01T00:00:02.000Z,4,6,")) << after[3];
}

TEST(CsvHistory, EachTankHasItsFileAndARestartAppendsWithoutASecondHeader) {
  TempFolder dir("csv-append");
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  {
    CsvHistory csv(dir.path() / "history");
    csv.reading(SomeReading(0, t));
    csv.reading(SomeReading(1, t));
  }
  CsvHistory again(dir.path() / "history");
  again.reading(SomeReading(0, t + std::chrono::seconds(1)));
  const auto tank0 = FileLines(dir.path() / "history" / "tank-0-2026-12-13.csv");
  const auto tank1 = FileLines(dir.path() / "history" / "tank-1-2026-12-13.csv");
  ASSERT_EQ(tank0.size(), 3u);
  EXPECT_EQ(tank0[2], ReadingCsvRow(SomeReading(0, t + std::chrono::seconds(1))));
  ASSERT_EQ(tank1.size(), 2u);
}

// A day's file begun by an earlier Tankvista, under the header without the tank's contents: it
// is left as it is and the day goes on in a part of its own, under the header naming every row.
TEST(CsvHistory, ADaysFileUnderAnEarlierHeaderGoesOnInAPartOfItsOwn) {
  TempFolder dir("csv-earlier");
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  const std::string header = ReadingCsvHeader();
  const std::string earlier = header.substr(0, header.find(",level,"));
  const auto file = dir.path() / "tank-0-2026-12-13.csv";
  std::ofstream(file) << earlier << "\n2026-12-13T07:00:00.000Z,0,1,...\n";
  {
    CsvHistory csv(dir.path());
    csv.reading(SomeReading(0, t));
  }
  CsvHistory again(dir.path());
  again.reading(SomeReading(0, t + std::chrono::seconds(1)));
  EXPECT_EQ(FileLines(file),
            (std::vector<std::string>{earlier, "2026-12-13T07:00:00.000Z,0,1,..."}));
  const auto part = FileLines(dir.path() / "tank-0-2026-12-13-2.csv");
  ASSERT_EQ(part.size(), 3u);
  EXPECT_EQ(part[0], header);
  EXPECT_EQ(part[2], ReadingCsvRow(SomeReading(0, t + std::chrono::seconds(1))));
}

// Every row is with the system as soon as it is written: another reader sees it at once.
TEST(CsvHistory, ARowIsInTheFileBeforeTheNextReading) {
  TempFolder dir("csv-flush");
  CsvHistory csv(dir.path());
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  csv.reading(SomeReading(0, t));
  EXPECT_EQ(FileLines(dir.path() / CsvHistory::FileName(0, t)).size(), 2u);
}

// The folder taken away under it: said once, not at every row, and rows go in again once the
// folder is back.
TEST(CsvHistory, AFolderThatGoesAwayIsSaidOnceAndRowsResumeWhenItIsBack) {
  TempFolder dir("csv-gone");
  const auto folder = dir.path() / "history";
  CsvHistory csv(folder);
  std::vector<std::string> errors;
  csv.onError = [&](const std::string& e) { errors.push_back(e); };
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "not a folder";
  for (int i = 0; i < 3; ++i)
    csv.reading(SomeReading(0, t + std::chrono::seconds(i)));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("tank-0-2026-12-13.csv"), std::string::npos) << errors[0];
  std::filesystem::remove(folder);
  std::filesystem::create_directories(folder);
  csv.reading(SomeReading(0, t + std::chrono::seconds(4)));
  EXPECT_EQ(FileLines(folder / "tank-0-2026-12-13.csv").size(), 2u);
  EXPECT_EQ(errors.size(), 1u);
}

// A file deleted (or moved away by a rotation) while the writer holds it open: the next row
// makes it again, header first, instead of going into the removed file.
TEST(CsvHistory, AFileRemovedUnderTheWriterIsMadeAgain) {
  TempFolder dir("csv-removed");
  CsvHistory csv(dir.path());
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  csv.reading(SomeReading(0, t));
  const auto file = dir.path() / CsvHistory::FileName(0, t);
  std::filesystem::rename(file, dir.path() / "moved.csv");
  csv.reading(SomeReading(0, t + std::chrono::seconds(1)));
  const auto lines = FileLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ReadingCsvHeader());
  EXPECT_TRUE(lines[1].starts_with("2026-12-13T08:00:01.000Z")) << lines[1];
}

// Fields outside quotes: a whole row has as many as the header.
std::size_t Fields(const std::string& line) {
  std::size_t n = 1;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) ++n;
  }
  return n;
}

// A full disk takes part of a row: the part is cut off again, and once there is room the rows
// go on, each on a line of its own; the failure and the recovery are said once each.
TEST(CsvHistory, AFullDiskLeavesNoRowTornOrMergedWithTheNext) {
  TempFolder dir("csv-full");
  test::SmallDisk disk(dir.path() / "disk", 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  CsvHistory csv(disk.folder());
  std::vector<std::string> said;
  csv.onError = [&](const std::string& e) { said.push_back("error: " + e); };
  csv.onRecovered = [&](const std::string& e) { said.push_back("again: " + e); };
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  int second = 0;
  const auto next = [&] {
    Reading r = SomeReading(0, t + std::chrono::seconds(second));
    r.sequence = ++second;
    csv.reading(r);
  };
  next();
  disk.fill();
  while (said.empty() && second < 1000)
    next();
  ASSERT_EQ(said.size(), 1u) << "the disk never filled";
  for (int i = 0; i < 5; ++i)
    next();
  disk.free();
  for (int i = 0; i < 3; ++i)
    next();
  const auto lines = FileLines(disk.folder() / CsvHistory::FileName(0, t));
  ASSERT_GE(lines.size(), 5u);
  for (const std::string& line : lines)
    EXPECT_EQ(Fields(line), Fields(ReadingCsvHeader())) << line;
  EXPECT_TRUE(lines.back().starts_with("2026-12-13T08:00:")) << lines.back();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_TRUE(said[0].starts_with("error: cannot write ")) << said[0];
  EXPECT_TRUE(said[1].starts_with("again: writing ")) << said[1];
}

// A row a crash cut short (or a cut that failed) stays as it is; the next row begins a line of
// its own instead of running on from it.
TEST(CsvHistory, ARowLeftTornIsFollowedByARowOnALineOfItsOwn) {
  TempFolder dir("csv-torn");
  const auto t = Utc(2026, 12, 13, 8, 0, 0);
  const auto file = dir.path() / CsvHistory::FileName(0, t);
  std::ofstream(file) << ReadingCsvHeader() << "\n"
                      << ReadingCsvRow(SomeReading(0, t)).substr(0, 30);
  CsvHistory csv(dir.path());
  csv.reading(SomeReading(0, t + std::chrono::seconds(1)));
  const auto lines = FileLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], ReadingCsvRow(SomeReading(0, t + std::chrono::seconds(1))));
}

}  // namespace
}  // namespace tv
