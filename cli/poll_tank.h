#pragma once

#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/poll_record.h"
#include "inventory/tank_inventory.h"

namespace tv::cli {

// A configured tank as `poll --tank` polls it: its line from tank.dat, and what turns its
// distances into contents and alarms.
struct PolledTank {
  LinkOptions link;
  TTank_Record tank;
  StrappingTable strapping;
};

// The tank with that number in conf.dat/tank.dat of the working directory; nothing, with the
// reason in `error`, when there is none or it has no line.
std::optional<PolledTank> LoadPolledTank(int tankId, std::string& error);

// The tank's line and polling address put into `link`; its other options (fast) kept.
void TakeLine(const PolledTank& tank, LinkOptions& link);

// Each record's level, volume, mass and active alarms.
class TankContents {
 public:
  explicit TankContents(const PolledTank& tank) : inventory_(tank.tank, tank.strapping) {}
  void Fill(PollRecord& record, WallTime now);

 private:
  TankInventory inventory_;
};

}  // namespace tv::cli
