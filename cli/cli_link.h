#pragma once

#include <cstdint>
#include <memory>

#include "cli/options.h"
#include "cli/stop_signals.h"
#include "event/poll_scheduler.h"
#include "queue/command_queue.h"
#include "tank/tank_controller.h"

namespace tv::cli {

// One tank's link as the command line runs it: the event loop, the command queue and a tank
// controller on the named port, with SIGINT and SIGTERM ending the loop.
class CliLink {
 public:
  // Opens the port (throws SerialPortError with the reason) or starts connecting to the HART-IP
  // server.
  explicit CliLink(const LinkOptions& options);
  ~CliLink();
  CliLink(const CliLink&) = delete;
  CliLink& operator=(const CliLink&) = delete;

  enum class End { Quit, Timeout, Interrupted };
  // Runs the loop until quit(), a stop signal, or `timeoutMs` have passed (< 0: no limit).
  End run(std::int64_t timeoutMs = -1);
  void quit() {
    quitRequested_ = true;
    scheduler_.quit();
  }

  PollScheduler& scheduler() { return scheduler_; }
  TankController& tank() { return *tank_; }
  THART_Base& hart() { return tank_->Get_HART(); }

 private:
  StopSignals signals_;
  PollScheduler scheduler_;
  TCommandQueue queue_;
  std::unique_ptr<FdWatch> stopWatch_;
  bool interrupted_ = false;
  bool quitRequested_ = false;
  std::unique_ptr<TankController> tank_;  // last: its channel goes before the loop it runs on
};

// The device record of a tank on the link: a 1200-baud serial channel on PORT, or HART-IP to
// the server, at the given address.
TDevice_Record CliDevice(const LinkOptions& options);

}  // namespace tv::cli
