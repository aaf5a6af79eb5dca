/*
 * Keeps conf.dat's configuration row and tank.dat's device rows in memory, together with the
 * current records FConfiguration, FDevice and FTank. The constructor runs dmTankCreate, which
 * reads both files, keeps damaged ones aside, writes fresh files where needed, and then opens one
 * StoreConnection over both. Each change builds its rows first, writes them through Write, and
 * updates memory only after the write returned, so a StoreError leaves memory as it was. FLock is
 * a plain flag with no waiting; it is held for the whole start-up and otherwise only by callers
 * such as TTank.
 */
#include "store/tankvista_db.h"

#include <algorithm>
#include <climits>

#include "store/kept_aside.h"
#include "store/sqlite_handle.h"
#include "store/store_connection.h"
#include "store/table_file.h"
#include "store/table_rows.h"

namespace tv {
namespace fs = std::filesystem;

TTankvistaDB::TTankvistaDB(fs::path folder, Clock clock)
    : folder_(fs::absolute(std::move(folder))), clock_(std::move(clock)) {
  dmTankCreate();
}

TTankvistaDB::~TTankvistaDB() = default;

void TTankvistaDB::KeepDamagedFile(const fs::path& file, const std::string& reason, TDateTime now) {
  // KeepAside builds the new name from `now`, and the message tells the operator that name.
  const fs::path kept = KeepAside(file, now);
  const std::string name = file.filename().string();
  startupMessages_.push_back(name + " could not be read (" + reason + "). It has been kept as " +
                             kept.filename().string() + ", and a new " + name +
                             " with the first-run settings was written.");
}

void TTankvistaDB::dmTankCreate() {
  FLock = true;
  auto conf = ReadConfigurationFile(ConfFile());
  auto tank = ReadDeviceFile(TankFile());
  // One time is used both for the names of kept files and for the first-run configuration.
  const TDateTime now = clock_();
  if (conf.State == FileState::Damaged) KeepDamagedFile(ConfFile(), conf.Reason, now);
  if (tank.State == FileState::Damaged) KeepDamagedFile(TankFile(), tank.Reason, now);
  if (tank.Upgraded) {
    startupMessages_.push_back(
        "tank.dat was brought up to date for tank inventory (two new columns); an older "
        "Tankvista would keep it aside as damaged.");
  }

  // Each file that can be read is kept. tank.dat is written first: a conf.dat on disk means
  // that its tank.dat was complete before it.
  const bool newConfiguration = conf.State != FileState::Readable;
  // Devices are kept when tank.dat reads and either conf.dat also reads or tank.dat has rows. For
  // example, a missing conf.dat beside an empty tank.dat gives a fresh pair with one first-run
  // device.
  const bool keepDevices =
      tank.State == FileState::Readable && !(newConfiguration && tank.Rows.empty());
  if (!keepDevices) {
    // Beside a good conf.dat, a missing tank.dat is an empty table.
    tank.Rows.clear();
    // A missing tank.dat beside a readable conf.dat becomes an empty table; a new configuration or
    // a damaged tank.dat gets the first-run device.
    if (newConfiguration || tank.State == FileState::Damaged) tank.Rows.push_back(FirstRunDevice());
    InstallFile(WriteDeviceFile(TankFile(), tank.Rows), TankFile());
  }
  if (newConfiguration) {
    conf.Rows = {FirstRunConfiguration(now)};
    InstallFile(WriteConfigurationFile(ConfFile(), conf.Rows), ConfFile());
    // A damaged conf.dat has already been reported by KeepDamagedFile, so only a missing one gets
    // this message.
    if (conf.State == FileState::Missing && keepDevices) {
      startupMessages_.push_back(
          "conf.dat was missing, so a new one with the first-run settings was written; the "
          "devices in tank.dat were kept.");
    }
  }
  tbConfiguration = std::move(conf.Rows);
  tbDevice.Assign(std::move(tank.Rows));
  try {
    // The connection is opened only after both files exist on disk; its SqliteError becomes a
    // StoreError for the operator.
    connection_ = std::make_unique<StoreConnection>(TankFile(), ConfFile());
    connection_->RemoveAbandonedSuperJournals(TankFile());
  } catch (const SqliteError& e) {
    throw StoreError(std::string("tank.dat and conf.dat could not be opened: ") + e.what());
  }
  Set_Indexes();
  // This runs after sorting, so FConfiguration becomes the row with the lowest Config_ID.
  Load_Configuration();
  FLock = false;
}

template <class WriteFn>
void TTankvistaDB::Write(const char* files, WriteFn&& write) {
  try {
    write(*connection_);
  } catch (const SqliteError& e) {
    throw StoreError(std::string("Could not save ") + files + ": " + e.what());
  }
}

TConfiguration_Record TTankvistaDB::ConfigurationRow(
    const TConfiguration_Record& configuration) const {
  TConfiguration_Record row = configuration;
  // The stored row's Config_ID is kept, so an ID changed in memory cannot redirect the update to
  // another row.
  row.Config_ID = tbConfiguration.empty() ? configuration.Config_ID : tbConfiguration[0].Config_ID;
  // Fitting here makes tbConfiguration hold what a reload would read back.
  FitToFile(row);
  return row;
}

void TTankvistaDB::CreateDatabase_Files() {
  const std::vector<TConfiguration_Record> configuration{FirstRunConfiguration(clock_())};
  const std::vector<DeviceRow> devices{FirstRunDevice()};
  // Both files are replaced before memory, so a failed write leaves the tables as they were.
  Write("tank.dat and conf.dat", [&](StoreConnection& c) { c.ReplaceAll(configuration, devices); });
  tbConfiguration = configuration;
  tbDevice.Assign(devices);
  Set_Indexes();
}

void TTankvistaDB::Load_Configuration() {
  FConfiguration = tbConfiguration.empty() ? TConfiguration_Record{} : tbConfiguration[0];
}

bool TTankvistaDB::Lock_Database() {
  // There is no waiting: a taken lock fails at once.
  if (FLock) return false;
  FLock = true;
  return true;
}

void TTankvistaDB::UnLock_Database() {
  FLock = false;
}

bool TTankvistaDB::Get_DeviceID(int DeviceID) {
  const auto index = tbDevice.Find(DeviceID);
  if (!index) return false;
  tbDevice.MoveTo(*index);
  Load_Device_Row();
  return true;
}

void TTankvistaDB::Get_First_Device() {
  tbDevice.First();
  Load_Device_Row();
}

bool TTankvistaDB::Get_Next_Device() {
  if (tbDevice.Eof()) return false;
  tbDevice.Next();
  Load_Device_Row();
  return true;
}

DeviceRow TTankvistaDB::Next_Device_Row(int Tank_Number) const {
  // The new ID is the last row's ID plus one, and 1 on an empty table; INT_MAX is refused so the
  // addition cannot overflow.
  const int lastId = tbDevice.Empty() ? 0 : tbDevice.Row(tbDevice.Count() - 1).Device.Device_ID;
  if (lastId == INT_MAX) throw StoreError("Could not add a device: no device ID is left.");
  return NewDeviceRow(lastId + 1, Tank_Number);
}

void TTankvistaDB::New_Device(int Tank_Number) {
  const DeviceRow row = Next_Device_Row(Tank_Number);
  TConfiguration_Record configuration = FConfiguration;
  // TankCount is raised on a copy, so FConfiguration changes only after the write succeeds.
  ++configuration.TankCount;
  const TConfiguration_Record confRow = ConfigurationRow(configuration);
  Write("tank.dat and conf.dat", [&](StoreConnection& c) { c.InsertDevice(row, &confRow); });
  tbDevice.Append(row);
  tbConfiguration[0] = confRow;
  FConfiguration = configuration;
}

void TTankvistaDB::Add_Device_Row(int Tank_Number) {
  const DeviceRow row = Next_Device_Row(Tank_Number);
  Write("tank.dat", [&](StoreConnection& c) { c.InsertDevice(row, nullptr); });
  tbDevice.Append(row);
}

void TTankvistaDB::Remove_Device(int DeviceID) {
  const auto index = tbDevice.Find(DeviceID);
  // Returning before any write means an unknown ID leaves both files and the count untouched.
  if (!index) return;
  TConfiguration_Record configuration = FConfiguration;
  --configuration.TankCount;
  const TConfiguration_Record confRow = ConfigurationRow(configuration);
  Write("tank.dat and conf.dat", [&](StoreConnection& c) { c.DeleteDevice(DeviceID, confRow); });
  tbDevice.Erase(*index);
  tbConfiguration[0] = confRow;
  FConfiguration = configuration;
}

void TTankvistaDB::Save_Configuration() {
  const TConfiguration_Record row = ConfigurationRow(FConfiguration);
  Write("conf.dat", [&](StoreConnection& c) { c.UpdateConfiguration(row.Config_ID, row); });
  tbConfiguration[0] = row;
}

bool TTankvistaDB::Save_DeviceChanges(int DeviceID, const TDevice_Record& NewDeviceData) {
  const auto index = tbDevice.Find(DeviceID);
  if (!index) return false;
  // The tank part is copied before the write so that FTank gets the tank part the row had.
  const TTank_Record tank = tbDevice.Row(*index).Tank;
  Post_Device_Row(*index, &NewDeviceData, nullptr);
  FTank = tank;
  FDevice = NewDeviceData;
  return true;
}

bool TTankvistaDB::Save_TankChanges(int DeviceID, const TTank_Record& NewTankData) {
  const auto index = tbDevice.Find(DeviceID);
  if (!index) return false;
  const TDevice_Record device = tbDevice.Row(*index).Device;
  Post_Device_Row(*index, nullptr, &NewTankData);
  FDevice = device;
  FTank = NewTankData;
  return true;
}

bool TTankvistaDB::Save_TankChanges(int DeviceID, const TTank_Record& NewTankData,
                                    const std::vector<StrappingPoint>& Strapping) {
  const auto index = tbDevice.Find(DeviceID);
  if (!index) return false;
  const TDevice_Record device = tbDevice.Row(*index).Device;
  Post_Device_Row(*index, nullptr, &NewTankData, &Strapping);
  FDevice = device;
  FTank = NewTankData;
  return true;
}

bool TTankvistaDB::Save_DeviceAndTank(int DeviceID, const TDevice_Record& NewDeviceData,
                                      const TTank_Record& NewTankData,
                                      const std::vector<StrappingPoint>& Strapping) {
  const auto index = tbDevice.Find(DeviceID);
  if (!index) return false;
  Post_Device_Row(*index, &NewDeviceData, &NewTankData, &Strapping);
  FDevice = NewDeviceData;
  FTank = NewTankData;
  return true;
}

std::vector<StrappingPoint> TTankvistaDB::Get_Strapping(int DeviceID) {
  std::vector<StrappingPoint> points;
  // Reads also go through Write, so a failed read becomes a StoreError naming tank.dat.
  Write("tank.dat", [&](StoreConnection& c) { points = c.Strapping(DeviceID); });
  return points;
}

void TTankvistaDB::Load_Device_Row() {
  if (const DeviceRow* row = tbDevice.Current()) {
    FDevice = row->Device;
    FTank = row->Tank;
  } else {
    // With no current row, both records are zeroed.
    FDevice = {};
    FTank = {};
  }
}

void TTankvistaDB::Post_Device_Row(std::size_t index, const TDevice_Record* Device,
                                   const TTank_Record* Tank,
                                   const std::vector<StrappingPoint>* Strapping) {
  const int id = tbDevice.Row(index).Device.Device_ID;
  // An absent part is passed to UpdateDeviceRow as null; the default record here is only a
  // placeholder.
  TDevice_Record device = Device != nullptr ? *Device : TDevice_Record{};
  TTank_Record tank = Tank != nullptr ? *Tank : TTank_Record{};
  // The records are fitted before the write so that memory matches what a reload would read.
  FitToFile(device);
  FitToFile(tank);
  Write("tank.dat", [&](StoreConnection& c) {
    c.UpdateDeviceRow(id, Device != nullptr ? &device : nullptr, Tank != nullptr ? &tank : nullptr,
                      Strapping);
  });
  // ReplaceDevice returns the row's index after the replacement, and the tank part is then written
  // at that index.
  if (Device != nullptr) index = tbDevice.ReplaceDevice(index, device);
  if (Tank != nullptr) tbDevice.ReplaceTank(index, tank);
}

void TTankvistaDB::Set_Indexes() {
  // A stable sort keeps rows with equal IDs in their file order.
  std::stable_sort(tbConfiguration.begin(), tbConfiguration.end(),
                   [](const auto& a, const auto& b) { return a.Config_ID < b.Config_ID; });
  tbDevice.SortById();
}

}  // namespace tv
