/*
 * Runs each configured tank with a controller of its own. start takes the tank count and device
 * rows from the store and keeps a slot for every tank that has a channel. It then builds each
 * slot's controller, log and publishing watch. A slot whose controller cannot be built stays
 * empty, and the retry timer builds it again until every port opens or stop is called. stop halts
 * polling but keeps the controllers, and the destructor disables the timer and withdraws every
 * watch.
 */
#include "cli/serve_tanks.h"

#include "comm/channel_factory.h"
#include "comm/comm_type.h"
#include "publish/publishing.h"
#include "store/tankvista_db.h"

namespace tv::cli {

ServeTanks::ServeTanks(Scheduler& scheduler, TCommandQueue& queue, TTankvistaDB& store,
                       ServiceLog& log, Publishing& publishing, bool fastPolling)
    : scheduler_(scheduler),
      queue_(queue),
      store_(store),
      log_(log),
      publishing_(publishing),
      lines_(scheduler),
      retry_(scheduler.createTimer()),
      fastPolling_(fastPolling) {
  // The timer is created here but is enabled only by start or Retry, and only while some slot has
  // no controller.
  retry_->setInterval(kRetryMs);
  retry_->setOnTimer([this] { Retry(); });
}

ServeTanks::~ServeTanks() {
  retry_->setEnabled(false);
  // The watches go before the controllers they listen to.
  for (Slot& slot : slots_)
    publishing_.forget(slot.tankId);
}

// TankCount + 1, as the main window builds its panels; more when tank.dat holds more rows (a
// conf.dat lost or damaged and made new counts one tank): the plant is never polled smaller
// than tank.dat describes it.
int ServeTanks::TanksToPoll() {
  const int counted = store_.Get_Configuration().TankCount + 1;
  const int held = static_cast<int>(store_.Device_Count());
  // With TankCount 2, three tanks are counted. If tank.dat holds 5 rows, all 5 are polled and the
  // mismatch is logged; with 3 rows or fewer, 3 are polled.
  if (held <= counted) return counted;
  log_.line("store: conf.dat counts " + std::to_string(counted) + " tank" +
            (counted == 1 ? "" : "s") + " but tank.dat holds " + std::to_string(held) +
            "; polling all " + std::to_string(held));
  return held;
}

std::size_t ServeTanks::start() {
  const int tanks = TanksToPoll();
  std::vector<PanelRecords> rows;
  try {
    // If the rows cannot be matched to panels, the store's rows in id order are used instead, so a
    // damaged store still yields tanks to poll.
    rows = Device_Rows_For_Panels(store_, tanks);
  } catch (const StoreError& e) {
    log_.line(std::string("store: ") + e.what());
    rows = Device_Rows_In_Id_Order(store_);
  }
  for (int i = 0; i < tanks; ++i) {
    const PanelRecords records = Panel_Records(rows, i);
    // A tank without a channel gets no slot. The tank ids in slots_ can therefore have gaps, and
    // configured() counts only tanks that have a channel.
    if (records.device.CommType == ctNone) {
      log_.tank(i, "no channel chosen in tank.dat; choose one in the GUI (left out)");
      continue;
    }
    slots_.push_back(Slot{i, records.device, records.tank, {}, nullptr, nullptr, {}});
  }
  // Strapping is read from the store once per slot, here. Retry reuses the table kept in the slot.
  for (Slot& slot : slots_) {
    slot.strapping = Strapping(slot.device.Device_ID);
    Build(slot);
  }
  // The timer runs only when at least one port failed to open.
  retry_->setEnabled(waitingForPort() > 0);
  return slots_.size();
}

void ServeTanks::Build(Slot& slot) {
  TankOptions options;
  options.fastPolling = fastPolling_;
  options.lines = &lines_;
  // A device row that the controller changes is written back to the store. A store failure is
  // logged, not thrown, so polling carries on.
  options.hooks.saveDevice = [this](const TDevice_Record& d) {
    try {
      store_.Save_DeviceChanges(d.Device_ID, d);
    } catch (const StoreError& e) {
      log_.line(std::string("store: ") + e.what());
    }
  };
  try {
    // Any exception from construction leaves slot.tank null. waitingForPort counts such slots and
    // Retry builds them again.
    slot.tank = std::make_unique<TankController>(slot.device, slot.tankId, scheduler_, queue_,
                                                 termiosPortFactory(), std::move(options));
  } catch (const std::exception& e) {
    // Said once until the reason changes; tried again by the retry timer.
    if (slot.lastError != e.what())
      log_.tank(slot.tankId, std::string("error: ") + e.what() + "; trying again every " +
                                 std::to_string(kRetryMs / 1000) + " s");
    slot.lastError = e.what();
    // Publishing is told of the failure on every attempt, even when the log stays quiet about a
    // repeated reason.
    publishing_.reportState(slot.tankId, TankState::PortError);
    return;
  }
  // The tank's row and strapping are set before the log and the watch attach and before polling
  // starts.
  slot.tank->Set_Tank(slot.row, slot.strapping);
  slot.log = std::make_unique<TankLog>(*slot.tank, log_);
  publishing_.watch(*slot.tank);
  log_.tank(slot.tankId, SharedLines::Key(slot.device) + " open, polling address " +
                             std::to_string(slot.device.PollingAddress));
  slot.lastError.clear();
  // After stop, a controller built here is left idle.
  if (!stopped_) slot.tank->Start_Communication();
}

// A tank is polled whatever the store says; without its strapping points it has no volume.
StrappingTable ServeTanks::Strapping(int deviceId) {
  try {
    return store_.Get_Strapping(deviceId);
  } catch (const StoreError& e) {
    log_.line(std::string("store: ") + e.what());
    return {};
  }
}

void ServeTanks::Retry() {
  for (Slot& slot : slots_) {
    if (!slot.tank) Build(slot);
  }
  // Retry re-arms itself only while some slot still waits and stop has not been called. Once every
  // port is open, the timer stays off.
  retry_->setEnabled(!stopped_ && waitingForPort() > 0);
}

void ServeTanks::stop() {
  // stopped_ keeps any later Build from starting communication.
  stopped_ = true;
  retry_->setEnabled(false);
  for (Slot& slot : slots_) {
    if (slot.tank) slot.tank->Stop_Communication();
  }
}

std::size_t ServeTanks::waitingForPort() const {
  std::size_t n = 0;
  for (const Slot& slot : slots_)
    n += slot.tank ? 0 : 1;
  return n;
}

}  // namespace tv::cli
