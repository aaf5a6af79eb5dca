#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/service_log.h"
#include "cli/tank_log.h"
#include "comm/shared_lines.h"
#include "event/scheduler.h"
#include "queue/command_queue.h"
#include "store/device_rows.h"
#include "tank/tank_controller.h"

namespace tv {
class Publishing;
class TTankvistaDB;
}  // namespace tv

namespace tv::cli {

// The tanks the store configures, as the main window builds its panels: TankCount + 1 (or every
// row of tank.dat, when it holds more), each on its own device row, with its own controller on one
// shared queue. A tank whose port does not open yet is tried again every few seconds; one without a
// channel is left out. Tanks whose rows name the same port share its channel and take turns on it.
class ServeTanks {
 public:
  static constexpr int kRetryMs = 10'000;

  ServeTanks(Scheduler& scheduler, TCommandQueue& queue, TTankvistaDB& store, ServiceLog& log,
             Publishing& publishing, bool fastPolling);
  ~ServeTanks();
  ServeTanks(const ServeTanks&) = delete;
  ServeTanks& operator=(const ServeTanks&) = delete;

  // Builds and starts every tank it can. Returns how many tanks have a channel.
  std::size_t start();
  // Polling off everywhere; the ports stay open until destruction.
  void stop();

  // Tanks that have a channel, and those whose port has not opened.
  std::size_t configured() const { return slots_.size(); }
  std::size_t waitingForPort() const;

 private:
  struct Slot {
    int tankId = 0;
    TDevice_Record device;
    TTank_Record row;  // its shape, units and alarm limits
    StrappingTable strapping;
    std::unique_ptr<TankController> tank;
    std::unique_ptr<TankLog> log;
    std::string lastError;
  };
  int TanksToPoll();
  void Build(Slot& slot);
  void Retry();
  StrappingTable Strapping(int deviceId);

  Scheduler& scheduler_;
  TCommandQueue& queue_;
  TTankvistaDB& store_;
  ServiceLog& log_;
  Publishing& publishing_;
  SharedLines lines_;  // before the slots: their channels are on these lines
  std::vector<Slot> slots_;
  std::unique_ptr<Timer> retry_;
  bool stopped_ = false;
  bool fastPolling_ = false;
};

}  // namespace tv::cli
