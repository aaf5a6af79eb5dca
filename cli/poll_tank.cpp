/*
 * Loads a configured tank's line, polling address, tank record and strapping table from the tank
 * database, and adds the tank's contents to poll records. LoadPolledTank walks the device records
 * and stops at the first one whose TankID matches. TakeLine copies that line into command-line
 * link options. TankContents::Fill passes each record's PV to the inventory and copies back the
 * level, volume, mass, note and active alarm names.
 */
#include "cli/poll_tank.h"

#include <cmath>

#include "cli/tank_settings.h"
#include "comm/comm_type.h"
#include "store/tankvista_db.h"

namespace tv::cli {
namespace {

// The unit is copied only when there is a value, so a missing value leaves the record's unit
// string unchanged.
std::optional<float> Value(const std::optional<tv::UnitValue>& v, std::string& unit) {
  if (!v) return std::nullopt;
  unit = v->Unit;
  return static_cast<float>(v->Value);
}

}  // namespace

std::optional<PolledTank> LoadPolledTank(int tankId, std::string& error) {
  TTankvistaDB store;
  store.Get_First_Device();
  // The loop runs Device_Count times while moving the store's cursor, so Get_Device and Get_Tank
  // read the cursor's current position.
  for (std::size_t i = 0; i < store.Device_Count(); ++i, store.Get_Next_Device()) {
    const TDevice_Record& device = store.Get_Device();
    if (device.TankID != tankId) continue;
    const TTank_Record& tank = store.Get_Tank();
    PolledTank polled;
    // A network device names a HART-IP server. Any other line except ctNone becomes "COM" plus its
    // number, so CommNumber 3 gives COM3.
    if (device.CommType == ctNetwork) {
      polled.link.hartIp = HartIpName(device);
    } else if (device.CommType != ctNone) {
      polled.link.port = "COM" + std::to_string(device.CommNumber);
    } else {
      error = "tank " + std::to_string(tankId) + " has no line yet (tankvista-cli tank set " +
              std::to_string(tankId) + " --port COMn)";
      return std::nullopt;
    }
    polled.link.address = device.PollingAddress;
    polled.link.addresses = {device.PollingAddress};
    polled.tank = tank;
    polled.strapping = store.Get_Strapping(device.Device_ID);
    return polled;
  }
  error = NoSuchTank(tankId);
  return std::nullopt;
}

void TakeLine(const PolledTank& tank, LinkOptions& link) {
  link.port = tank.link.port;
  link.hartIp = tank.link.hartIp;
  link.address = tank.link.address;
  link.addresses = tank.link.addresses;
}

void TankContents::Fill(PollRecord& r, WallTime now) {
  // A missing PV is passed as NaN, so the inventory is updated on every call and its Reason can
  // say why the contents are absent.
  const Inventory inventory = inventory_.Update(r.PV ? *r.PV : NAN, r.PV_UC, now);
  r.Tank = true;
  r.Level = Value(inventory.Level, r.Level_Unit);
  r.Volume = Value(inventory.Volume, r.Volume_Unit);
  r.Mass = Value(inventory.Mass, r.Mass_Unit);
  r.Inventory_Note = inventory.Reason;
  // Alarm names are appended to whatever the record already holds, so each record should be filled
  // only once.
  for (const auto name : inventory_.Alarms().ActiveNames())
    r.Alarms.emplace_back(name);
}

}  // namespace tv::cli
