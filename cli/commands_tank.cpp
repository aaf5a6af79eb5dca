// tankvista-cli tank: the tanks of conf.dat and tank.dat in the working directory, listed and
// edited with the store's own rules, for a plant set up without a display.
#include <algorithm>
#include <cmath>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/tank_settings.h"
#include "comm/comm_type.h"
#include "comm/network_address.h"
#include "inventory/decimal_text.h"
#include "inventory/inventory.h"
#include "inventory/tank_alarms.h"
#include "publish/json.h"
#include "store/tankvista_db.h"

namespace tv::cli {
namespace {

// Walks the store's device cursor from the first row, taking each device with its tank. Strapping
// tables are read afterwards, by device id.
std::vector<TankRows> AllTanks(TTankvistaDB& store) {
  std::vector<TankRows> tanks;
  store.Get_First_Device();
  for (std::size_t i = 0; i < store.Device_Count(); ++i) {
    tanks.push_back({store.Get_Device(), store.Get_Tank(), {}});
    store.Get_Next_Device();
  }
  for (auto& t : tanks)
    t.strapping = store.Get_Strapping(t.device.Device_ID);
  return tanks;
}

// The tank asked for, or nothing after saying that there is none.
const TankRows* Find(const std::vector<TankRows>& tanks, int id, const Streams& s) {
  // Matches on TankID, not Device_ID, and takes the first match.
  const auto found = std::find_if(tanks.begin(), tanks.end(),
                                  [id](const TankRows& t) { return t.device.TankID == id; });
  // The pointer refers into tanks and is valid only as long as that vector.
  if (found != tanks.end()) return &*found;
  s.err << "tankvista-cli: " << NoSuchTank(id) << "\n";
  return nullptr;
}

std::string LinkText(const TDevice_Record& d) {
  // A serial device with CommNumber 3, for example, reads COM3.
  if (d.CommType == ctNetwork) return "HART-IP " + HartIpName(d);
  if (d.CommType == ctNone) return "no line";
  return "COM" + std::to_string(d.CommNumber);
}

std::string WithUnit(double value, const InventoryUnit* unit) {
  // A null unit leaves the number without a unit.
  return DecimalText(value, 4) + (unit != nullptr ? std::string(" ") + unit->Symbol : "");
}

std::string Json(const TankRows& t) {
  const TankSetup setup = SetupFromRecord(t.tank, t.strapping);
  const TTank_Record& k = t.tank;
  const AlarmLimits limits = AlarmLimitsFromRecord(k);
  JsonObject alarms;
  // One entry for each alarm; an unset limit is written as JSON null rather than left out.
  for (std::size_t i = 0; i < kTankAlarmCount; ++i) {
    const auto& limit = limits.Limit[i];
    const std::string name(AlarmName(static_cast<TankAlarm>(i)));
    if (limit)
      alarms.add(name, static_cast<float>(*limit));
    else
      alarms.addNull(name);
  }
  JsonObject o;
  // Dimensions and density are written as floats even when they are zero, unlike the text form.
  o.add("tank", t.device.TankID)
      .add("name", k.Name)
      .add("location", k.Location)
      .add("material", k.Material)
      .add("link", LinkText(t.device))
      .add("address", t.device.PollingAddress)
      .add("shape", std::string(ShapeName(setup.Shape.Shape)))
      .add("length_unit", setup.LengthUnit->Symbol)
      .add("height", static_cast<float>(k.Height))
      .add("diameter", static_cast<float>(k.Diameter))
      .add("length", static_cast<float>(k.Length))
      .add("width", static_cast<float>(k.Width))
      .add("volume_unit", setup.VolumeUnit->Symbol)
      .add("mass_unit", setup.MassUnit->Symbol)
      .add("density", static_cast<float>(k.Density))
      .add("strapping_points", static_cast<int>(t.strapping.size()))
      .addRaw("alarms", alarms.str())
      .add("alarm_deadband", static_cast<float>(limits.Deadband));
  return o.str();
}

std::string Text(const TankRows& t) {
  const TankSetup setup = SetupFromRecord(t.tank, t.strapping);
  const TTank_Record& k = t.tank;
  std::string out = "tank " + std::to_string(t.device.TankID) +
                    (k.Name.empty() ? "" : " (" + k.Name + ")") + ": " + LinkText(t.device) +
                    ", address " + std::to_string(t.device.PollingAddress) + "\n";
  out += "  shape " + std::string(ShapeName(setup.Shape.Shape)) + ", height " +
         WithUnit(k.Height, setup.LengthUnit);
  // Dimensions of zero or less are left out of the text.
  if (k.Diameter > 0) out += ", diameter " + WithUnit(k.Diameter, setup.LengthUnit);
  if (k.Length > 0) out += ", length " + WithUnit(k.Length, setup.LengthUnit);
  if (k.Width > 0) out += ", width " + WithUnit(k.Width, setup.LengthUnit);
  if (!t.strapping.empty()) out += ", " + std::to_string(t.strapping.size()) + " strapping points";
  out += "\n  volume in " + std::string(setup.VolumeUnit->Symbol) + ", mass in " +
         setup.MassUnit->Symbol +
         (k.Density > 0 ? ", density " + DecimalText(k.Density, 4) : ", no density") + "\n";
  // An empty name means the shape already has every dimension it needs.
  const std::string missing(MissingDimension(setup.Shape));
  if (!missing.empty()) out += "  the shape still needs " + missing + "\n";
  return out;
}

int List(TTankvistaDB& store, const TankCommandOptions& o, const Streams& s) {
  for (const auto& t : AllTanks(store))
    s.out << (o.json ? Json(t) + "\n" : Text(t));
  return kExitOk;
}

// The store's first-run row, not yet given a line: the first tank added takes it.
bool Unconfigured(TTankvistaDB& store, const std::vector<TankRows>& tanks) {
  // All three must hold: a single row, a configuration that counts no tanks, and a row without a
  // line.
  return tanks.size() == 1 && store.Get_Configuration().TankCount == 0 &&
         tanks[0].device.CommType == ctNone;
}

int Save(TTankvistaDB& store, const TankRows& before, TankRows after, const TankCommandOptions& o,
         const Streams& s) {
  // after is a copy, so a failed setting leaves both the store and before unchanged.
  if (const std::string error = ApplyTankSettings(o.settings, after); !error.empty()) {
    s.err << "tankvista-cli: " << error << "; nothing was changed\n";
    return kExitUsage;
  }
  // Every saved tank is enabled.
  after.device.Device_Enabled = true;
  // Saved under the old device id, so the existing row is updated rather than a new one added.
  store.Save_DeviceAndTank(before.device.Device_ID, after.device, after.tank, after.strapping);
  s.out << Text(after);
  return kExitOk;
}

int Add(TTankvistaDB& store, const TankCommandOptions& o, const Streams& s) {
  const auto has = [&](const char* name) {
    return std::any_of(o.settings.begin(), o.settings.end(),
                       [name](const auto& setting) { return setting.first == name; });
  };
  // Only the presence of a line setting is checked here; ApplyTankSettings checks its value.
  if (!has("port") && !has("hart-ip")) {
    s.err << "tankvista-cli: tank add needs --port COMn or --hart-ip A\n";
    return kExitUsage;
  }
  std::vector<TankRows> tanks = AllTanks(store);
  if (!Unconfigured(store, tanks)) {
    // Check the values before the row exists, so that a bad one adds nothing.
    TankRows probe;
    // The probe row is discarded, and Save applies the settings again to the real row.
    if (const std::string error = ApplyTankSettings(o.settings, probe); !error.empty()) {
      s.err << "tankvista-cli: " << error << "; nothing was changed\n";
      return kExitUsage;
    }
    int next = 0;
    // The next TankID is one past the highest, so tanks 0 and 2 give 3.
    for (const auto& t : tanks)
      next = std::max(next, t.device.TankID + 1);
    store.New_Device(next);
    // Read again so that the new row, expected to come last, is included.
    tanks = AllTanks(store);
  }
  // In the first-run case this is the single unconfigured row.
  const TankRows& row = tanks.back();
  return Save(store, row, row, o, s);
}

int Set(TTankvistaDB& store, const TankCommandOptions& o, const Streams& s) {
  const std::vector<TankRows> tanks = AllTanks(store);
  const TankRows* row = Find(tanks, o.id, s);
  if (row == nullptr) return kExitUsage;
  return Save(store, *row, *row, o, s);
}

int Remove(TTankvistaDB& store, const TankCommandOptions& o, const Streams& s) {
  const std::vector<TankRows> tanks = AllTanks(store);
  const TankRows* row = Find(tanks, o.id, s);
  if (row == nullptr) return kExitUsage;
  // The store always keeps at least one tank.
  if (tanks.size() == 1) {
    s.err << "tankvista-cli: tank " << o.id
          << " is the only tank and stays; give it another line with tank set\n";
    return kExitUsage;
  }
  store.Remove_Device(row->device.Device_ID);
  s.out << "tank " << o.id << " removed\n";
  return kExitOk;
}

}  // namespace

// A store that cannot be written throws StoreError, which names the file: exit status 1.
int RunTank(const TankCommandOptions& o, const Streams& s) {
  TTankvistaDB store;
  // Messages from opening the store are shown before any action runs.
  for (const auto& message : store.Get_StartupMessages())
    s.err << "tankvista-cli: " << message << "\n";
  if (o.action == "list") return List(store, o, s);
  if (o.action == "add") return Add(store, o, s);
  if (o.action == "set") return Set(store, o, s);
  // Any action other than list, add or set removes a tank.
  return Remove(store, o, s);
}

}  // namespace tv::cli
