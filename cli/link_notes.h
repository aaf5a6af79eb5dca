#pragma once

#include <string>

#include "cli/status_log.h"

namespace tv::cli {

// What a channel says of its port or HART-IP server, as notes on standard error: a loss, an
// error, and being back after a loss. A note the channel repeats is written once.
class LinkNotes {
 public:
  LinkNotes(StatusLog& log, std::string link) : log_(log), link_(std::move(link)) {}

  // A status-panel text of the channel (panels as TankEvents::onStatusPanel numbers them).
  void status(int panel, const std::string& text);

 private:
  void note(const std::string& text);

  StatusLog& log_;
  std::string link_;
  std::string last_;
  bool lost_ = false;
};

}  // namespace tv::cli
