#pragma once

#include <cstdint>
#include <memory>

#include "cli/options.h"
#include "cli/stop_signals.h"
#include "comm/shared_lines.h"
#include "event/poll_scheduler.h"
#include "queue/command_queue.h"
#include "tank/tank_controller.h"

namespace tv::cli {

// The link as the command line runs it: the event loop, the command queue and a tank controller
// on the named port for each polling address given (several take turns on the one line), with
// SIGINT and SIGTERM ending the loop.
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
  // The first address's tank, and every tank in the order the addresses were given.
  TankController& tank() { return *tanks_.front(); }
  THART_Base& hart() { return tank().Get_HART(); }
  const std::vector<std::unique_ptr<TankController>>& tanks() const { return tanks_; }

 private:
  StopSignals signals_;
  PollScheduler scheduler_;
  TCommandQueue queue_;
  std::unique_ptr<FdWatch> stopWatch_;
  bool interrupted_ = false;
  bool quitRequested_ = false;
  SharedLines lines_;
  // Last: their channels go before the lines and the loop they run on.
  std::vector<std::unique_ptr<TankController>> tanks_;
};

// The device record of a tank on the link: a 1200-baud serial channel on PORT, or HART-IP to
// the server, at the polling address `address` (-1: the first given).
TDevice_Record CliDevice(const LinkOptions& options, int address = -1, int tankId = 1);

}  // namespace tv::cli
