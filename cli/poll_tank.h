#pragma once

#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/poll_record.h"
#include "inventory/inventory.h"
#include "inventory/tank_alarms.h"

namespace tv::cli {

// A configured tank as `poll --tank` polls it: its line from tank.dat, and what turns its
// distances into contents and alarms.
struct PolledTank {
  LinkOptions link;
  TankSetup setup;
  AlarmLimits limits;
};

// The tank with that number in conf.dat/tank.dat of the working directory; nothing, with the
// reason in `error`, when there is none or it has no line.
std::optional<PolledTank> LoadPolledTank(int tankId, std::string& error);

// Each record's level, volume, mass and active alarms.
class TankContents {
 public:
  explicit TankContents(const PolledTank& tank)
      : setup_(tank.setup), alarms_(tank.limits, tank.setup.Height) {}
  void Fill(PollRecord& record, TDateTime now);

 private:
  TankSetup setup_;
  TankAlarms alarms_;
};

}  // namespace tv::cli
