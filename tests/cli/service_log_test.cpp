#include "cli/service_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "event/manual_scheduler.h"
#include "support/wall_time.h"

namespace tv::cli {
namespace {

// On a terminal or in a file each line carries its time; in the journal, which keeps the time
// of every line itself, it does not.
TEST(ServiceLog, EachLineBeginsWithItsTimeUnlessItGoesToTheJournal) {
  ManualScheduler scheduler;
  const WallClock clock = SchedulerWallClock(scheduler, test::Utc(2026, 12, 13, 10, 30, 0));
  std::ostringstream stamped, plain;
  ServiceLog file(stamped, true, clock);
  ServiceLog journal(plain, false, clock);
  scheduler.advance(1'250);
  for (ServiceLog* log : {&file, &journal}) {
    log->line("broker: connected");
    log->tank(3, "state: polling");
  }
  EXPECT_EQ(stamped.str(),
            "2026-12-13T10:30:01.250Z broker: connected\n"
            "2026-12-13T10:30:01.250Z tank 3: state: polling\n");
  EXPECT_EQ(plain.str(), "broker: connected\ntank 3: state: polling\n");
}

// systemd names the journal's stream in JOURNAL_STREAM; standard error is the journal only when
// it is that very file.
TEST(ServiceLog, StandardErrorIsTheJournalOnlyWhenJournalStreamNamesIt) {
  struct stat st {};
  ASSERT_EQ(::fstat(STDERR_FILENO, &st), 0);
  const std::string self = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  const char* before = std::getenv("JOURNAL_STREAM");
  const std::string kept = before == nullptr ? "" : before;
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false}, {"", false}, {"1:2", false}, {self.c_str(), true}};
  for (const auto& [value, journal] : cases) {
    if (value == nullptr) {
      ::unsetenv("JOURNAL_STREAM");
    } else {
      ::setenv("JOURNAL_STREAM", value, 1);
    }
    EXPECT_EQ(ServiceLog::StderrIsJournal(), journal) << (value == nullptr ? "unset" : value);
  }
  if (before == nullptr) {
    ::unsetenv("JOURNAL_STREAM");
  } else {
    ::setenv("JOURNAL_STREAM", kept.c_str(), 1);
  }
}

}  // namespace
}  // namespace tv::cli
