/*
 * Tests the reading log: a File menu entry that asks for a folder and has the publishing layer
 * append one CSV row per reading to a file per tank per day. The Logged fixture builds the main
 * window with its GuiPublishing and ReadingLog over an INI settings file in the test folder. It
 * uses a wall clock tied to the fixture's scheduler, and a folder dialog that records its caption
 * and returns `chosen`. The tests trigger the menu, start the data link, advance virtual time, and
 * check the files, the status label, the saved settings and the prompts.
 */
#include "app/reading_log.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <fstream>

#include "app/gui_publishing.h"
#include "app/main_window.h"
#include "app/publishing_settings.h"
#include "publish/reading_format.h"
#include "support/wall_time.h"
#include "ui_fixture.h"

namespace tv::test {
namespace {

// The main window with its publishing and reading log, its clock two minutes before midnight
// (UTC), the folder chosen by the test.
struct Logged {
  // The default start lies 120 s before midnight, so 150 s of polling crosses into the next day's
  // file.
  explicit Logged(UiFixture& f,
                  std::chrono::system_clock::time_point start = Utc(2026, 12, 31, 23, 58, 0))
      : fixture(f),
        settings(QString::fromStdString((f.dir / "user-settings.ini").string()),
                 QSettings::IniFormat),
        main(f.Context()) {
    // This is set before GuiPublishing is built, so the outbox is resolved inside the test folder.
    std::filesystem::current_path(f.dir);  // the outbox lives in the working directory
    publishing = std::make_unique<GuiPublishing>(main, f.scheduler, settings, f.Context().runModal,
                                                 GuiPublishing::LinkFactory{},
                                                 SchedulerWallClock(f.scheduler, start));
    // The folder dialog records each caption it was opened with, so tests can check it was asked
    // exactly once.
    log = std::make_unique<ReadingLog>(main, *publishing, settings, f.prompter,
                                       [this](QWidget*, const QString& caption, const QString&) {
                                         captions.push_back(caption);
                                         return chosen;
                                       });
  }
  // The log is destroyed before the publishing object it was built on, and both before `main` and
  // `settings`, which they refer to.
  ~Logged() {
    log.reset();
    publishing.reset();
  }

  UiFixture& fixture;
  QSettings settings;
  TfrmMain main;
  std::unique_ptr<GuiPublishing> publishing;
  std::unique_ptr<ReadingLog> log;
  QString chosen;
  QStringList captions;
};

TEST(ReadingLog, TheFileMenuOffersItAboveThePublishingSettings) {
  UiFixture f({Radar()});
  Logged w(f);
  // The File menu is reached as the parent of the exit action; the log entry must come first, with
  // Publishing next.
  auto* file = qobject_cast<QMenu*>(w.main.mnuExit1->parent());
  ASSERT_NE(file, nullptr);
  const auto actions = file->actions();
  ASSERT_GE(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Log readings…"));
  EXPECT_EQ(actions[1]->text(), QStringLiteral("Publishing…"));
  EXPECT_FALSE(w.log->Logging());
  EXPECT_TRUE(w.log->lblLogging->isHidden());
}

// Every tank's readings, one row each, in its file of the day; the row is in the file as soon as
// the reading is shown, and midnight (UTC) starts the next day's file.
TEST(ReadingLog, EachTankAppendsARowPerReadingToItsFileOfTheDay) {
  UiFixture f({Radar(), Ultrasonic()});
  Logged w(f);
  const auto folder = f.dir / "readings";
  w.chosen = QString::fromStdString(folder.string());
  // One trigger asks for the folder once and saves CSV on, broker publishing off, and the folder.
  w.log->mnuLogReadings->trigger();
  ASSERT_TRUE(w.log->Logging());
  EXPECT_EQ(w.captions, QStringList{QStringLiteral("Log readings…")});
  EXPECT_FALSE(w.log->lblLogging->isHidden());
  EXPECT_EQ(w.log->lblLogging->text(), QStringLiteral("Logging readings to ") + w.chosen);
  const PublishingSettings kept = LoadPublishingSettings(w.settings);
  EXPECT_TRUE(kept.csvEnabled);
  EXPECT_FALSE(kept.enabled);
  EXPECT_EQ(kept.csvFolder, w.chosen);
  EXPECT_TRUE(kept.brokerUrl.isEmpty());

  w.main.cmdStartDataLinkClick();
  // Files are named tank-<index>-<day>.csv inside the chosen folder.
  const auto today = folder / "tank-0-2026-12-31.csv";
  ASSERT_TRUE(f.RunUntil([&] { return FileLines(today).size() >= 2; }));
  // Flushed with every reading: one more row each second of polling.
  const std::size_t rows = FileLines(today).size();
  // Rows are flushed per reading: one more second of polling gives exactly one more line.
  f.scheduler.advance(1000);
  EXPECT_EQ(FileLines(today).size(), rows + 1);

  // From 120 s before midnight, 150 s more leaves about 30 s of the new day. Each tank's old file
  // must end in its last seconds, and the new file must start with a header and a row in its first
  // seconds.
  f.scheduler.advance(150'000);  // past midnight
  for (int tank = 0; tank < 2; ++tank) {
    const auto before = FileLines(folder / ("tank-" + std::to_string(tank) + "-2026-12-31.csv"));
    const auto after = FileLines(folder / ("tank-" + std::to_string(tank) + "-2027-01-01.csv"));
    ASSERT_GT(before.size(), 50u) << tank;
    ASSERT_GT(after.size(), 20u) << tank;
    EXPECT_EQ(before[0], ReadingCsvHeader());
    EXPECT_EQ(after[0], ReadingCsvHeader());
    EXPECT_TRUE(before.back().starts_with("2026-12-31T23:59:5")) << before.back();
    EXPECT_TRUE(after[1].starts_with("2027-01-01T00:00:0")) << after[1];
    // A row's tank index begins at character 24, just after the timestamp, wrapped in commas.
    const std::string tankColumn = "," + std::to_string(tank) + ",";
    for (std::size_t i = 1; i < after.size(); ++i)
      ASSERT_EQ(after[i].substr(24, tankColumn.size()), tankColumn) << after[i];
  }
}

TEST(ReadingLog, AskedAgainItStopsLoggingAndSaysNoMore) {
  UiFixture f({Radar()});
  Logged w(f);
  const auto folder = f.dir / "readings";
  w.chosen = QString::fromStdString(folder.string());
  w.log->mnuLogReadings->trigger();
  w.main.cmdStartDataLinkClick();
  f.scheduler.advance(30'000);
  const auto file = folder / "tank-0-2026-12-31.csv";
  ASSERT_GT(FileLines(file).size(), 5u);

  // The first prompt is answered with "No". The next prompt has no queued answer and is taken as
  // "Yes", so both prompts end up recorded.
  f.prompter.answers = {false};  // "No": logging goes on
  w.log->mnuLogReadings->trigger();
  EXPECT_TRUE(w.log->Logging());
  w.log->mnuLogReadings->trigger();  // "Yes"
  ASSERT_EQ(f.Messages().size(), 2u);
  EXPECT_EQ(f.Messages()[1], QStringLiteral("C:Readings are logged to ") + w.chosen +
                                 QStringLiteral(".\nStop logging them?"));
  EXPECT_FALSE(w.log->Logging());
  EXPECT_TRUE(w.log->lblLogging->isHidden());
  // Only the on flag is cleared; the folder stays saved.
  const PublishingSettings kept = LoadPublishingSettings(w.settings);
  EXPECT_FALSE(kept.csvEnabled);
  EXPECT_EQ(kept.csvFolder, w.chosen);  // offered again next time
  // No rows are written after stopping.
  const std::size_t rows = FileLines(file).size();
  f.scheduler.advance(10'000);
  EXPECT_EQ(FileLines(file).size(), rows);
}

TEST(ReadingLog, ItIsOnAgainAtTheNextStart) {
  UiFixture f({Radar()});
  const QString folder = QString::fromStdString((f.dir / "readings").string());
  {
    Logged w(f);
    w.chosen = folder;
    w.log->mnuLogReadings->trigger();
    ASSERT_TRUE(w.log->Logging());
  }
  Logged again(f);
  EXPECT_TRUE(again.log->Logging());
  EXPECT_EQ(again.log->Folder(), folder);
  EXPECT_FALSE(again.log->lblLogging->isHidden());
}

TEST(ReadingLog, ACancelChangesNothingAndAFolderThatCannotBeMadeIsTold) {
  UiFixture f({Radar()});
  Logged w(f);
  // With no folder chosen yet, the trigger leaves logging off, shows no message and saves nothing
  // enabled.
  w.log->mnuLogReadings->trigger();  // Cancel
  EXPECT_FALSE(w.log->Logging());
  EXPECT_TRUE(f.Messages().empty());
  EXPECT_FALSE(LoadPublishingSettings(w.settings).enabled);

  // A plain file in the path means the folder cannot be created; the error names the folder, then
  // gives a reason after ": ".
  std::ofstream(f.dir / "a-file") << "not a folder";
  w.chosen = QString::fromStdString((f.dir / "a-file" / "readings").string());
  w.log->mnuLogReadings->trigger();
  EXPECT_FALSE(w.log->Logging());
  EXPECT_TRUE(w.log->lblLogging->isHidden());
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_TRUE(f.Messages()[0].startsWith(QStringLiteral("E:Readings cannot be logged to ") +
                                         w.chosen + QStringLiteral(": ")))
      << f.Messages()[0].toStdString();
}

// With a broker set up but publishing to it off, logging writes the CSV history alone: nothing
// to ask, no connection made.
TEST(ReadingLog, WithABrokerSetUpButOffItLogsTheCsvHistoryAlone) {
  UiFixture f({Radar()});
  Logged w(f);
  // A broker is configured but left disabled, then saved and applied before logging is switched
  // on.
  PublishingSettings off;
  off.brokerUrl = QStringLiteral("mqtt://127.0.0.1:1");
  SavePublishingSettings(w.settings, off);
  w.publishing->Apply(off);
  w.chosen = QString::fromStdString((f.dir / "readings").string());
  w.log->mnuLogReadings->trigger();
  EXPECT_TRUE(f.Messages().empty());
  ASSERT_TRUE(w.log->Logging());
  // No broker status means no connection was made; the label names only the CSV history.
  EXPECT_EQ(w.publishing->Current()->brokerStatus(), nullptr);
  const PublishingSettings kept = LoadPublishingSettings(w.settings);
  EXPECT_FALSE(kept.enabled);
  EXPECT_TRUE(kept.csvEnabled);
  EXPECT_EQ(w.publishing->lblPublishing->text(), QStringLiteral("CSV history"));
}

// Switched on while the tanks poll, the log takes the next reading: no Stop and Start needed.
TEST(ReadingLog, SwitchedOnWhileTheTanksPollItLogsFromTheNextReading) {
  UiFixture f({Radar(), Ultrasonic()});
  Logged w(f);
  // Polling has run 40 s before logging starts; 2.1 s later each file must hold the header and at
  // least two rows.
  w.main.cmdStartDataLinkClick();
  f.scheduler.advance(40'000);
  const auto folder = f.dir / "readings";
  w.chosen = QString::fromStdString(folder.string());
  w.log->mnuLogReadings->trigger();
  f.scheduler.advance(2'100);
  for (int tank = 0; tank < 2; ++tank) {
    const auto rows = FileLines(folder / ("tank-" + std::to_string(tank) + "-2026-12-31.csv"));
    EXPECT_GE(rows.size(), 3u) << tank;  // the header and a reading a second
  }
}

}  // namespace
}  // namespace tv::test
