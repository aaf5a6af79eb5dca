#pragma once

#include <ostream>
#include <string>

#include "event/wall_clock.h"

namespace tv::cli {

// What the service says, one line each on standard error, so journald (or a terminal) keeps
// every line whole: "tank 0: polling", "broker: connected". Each line begins with its time (ISO
// 8601, UTC) unless standard error is the journal, which keeps the time of every line itself.
class ServiceLog {
 public:
  ServiceLog(std::ostream& err, bool stamped, WallClock clock = SystemWallClock())
      : err_(err), stamped_(stamped), clock_(std::move(clock)) {}
  explicit ServiceLog(std::ostream& err) : ServiceLog(err, !StderrIsJournal()) {}

  void line(const std::string& text);
  void tank(int tankId, const std::string& text) {
    line("tank " + std::to_string(tankId) + ": " + text);
  }

  // systemd names the journal's stream in JOURNAL_STREAM ("device:inode"); standard error is
  // the journal when it is that very file.
  static bool StderrIsJournal();

 private:
  std::ostream& err_;
  bool stamped_;
  WallClock clock_;
};

}  // namespace tv::cli
