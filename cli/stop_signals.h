#pragma once

#include <signal.h>

namespace tv::cli {

// SIGINT and SIGTERM, blocked and turned into readable data on a descriptor the event loop
// watches, so a stop request ends the loop between two events rather than inside one.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int fd() const { return fd_; }
  void drain();

 private:
  sigset_t set_{};
  sigset_t previous_{};
  int fd_ = -1;
};

}  // namespace tv::cli
