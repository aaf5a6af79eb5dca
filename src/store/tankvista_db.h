#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "event/clock.h"
#include "store/device_table.h"
#include "store/records.h"
#include "store/store_error.h"

namespace tv {

class StoreConnection;

// The installation's configuration row (conf.dat) and its device-and-tank rows (tank.dat), held
// in memory and written to the SQLite files in the store's folder at every change.
//
// Errors: every operation that changes a table throws StoreError (what() names the file and the
// reason, for a message box) when the files cannot be written; the files, the tables and the
// records FConfiguration, FDevice and FTank are then exactly as they were before the call. The
// constructor throws StoreError when the files can neither be read nor made afresh (folder not
// writable, a file in use by another program). A file that cannot be read is kept aside under
// a new name, never overwritten, and Get_StartupMessages() says so.
class TTankvistaDB {
 public:
  // Loads (or, on the first run, creates) the files in `folder`; `clock` gives the first run's
  // Installed_Date and the time in the names of damaged files kept aside.
  explicit TTankvistaDB(std::filesystem::path folder = std::filesystem::current_path(),
                        Clock clock = SystemClock());
  ~TTankvistaDB();
  TTankvistaDB(const TTankvistaDB&) = delete;
  TTankvistaDB& operator=(const TTankvistaDB&) = delete;

  // Replaces both tables by the first-run rows, in one transaction over both files.
  void CreateDatabase_Files();
  // The first configuration row into FConfiguration.
  void Load_Configuration();
  // Takes the lock; false when it is already taken.
  bool Lock_Database();
  void UnLock_Database();

  // Reads the row with that ID into FDevice and FTank; false (records unchanged) if unknown.
  bool Get_DeviceID(int DeviceID);
  // Reads the first row; an empty table gives zeroed records.
  void Get_First_Device();
  // Reads the next row. On the last row it reads that row once more and returns true; the call
  // after that returns false.
  bool Get_Next_Device();
  // Appends a row for a new device with the next ID and counts it in TankCount (both files in
  // one transaction). FDevice and FTank stay as they are.
  void New_Device(int Tank_Number);
  // A row with the values of New_Device for a tank that TankCount already counts (conf.dat kept,
  // tank.dat new); conf.dat is not touched.
  void Add_Device_Row(int Tank_Number);
  // The rows of tank.dat (a row's ID may be anything, 0 too).
  std::size_t Device_Count() const { return tbDevice.Count(); }
  // Deletes the row and counts it off TankCount; an unknown ID writes nothing.
  void Remove_Device(int DeviceID);
  // Writes fields 2-12 of FConfiguration into the configuration row.
  void Save_Configuration();
  // Writes fields 1-16 of the row; false (nothing written) for an unknown ID.
  bool Save_DeviceChanges(int DeviceID, const TDevice_Record& NewDeviceData);
  // Writes fields 17-63 of the row; false (nothing written) for an unknown ID.
  bool Save_TankChanges(int DeviceID, const TTank_Record& NewTankData);
  // The same, with the row's strapping points replaced in the same transaction.
  bool Save_TankChanges(int DeviceID, const TTank_Record& NewTankData,
                        const std::vector<StrappingPoint>& Strapping);
  // Both parts of the row and its strapping points in one transaction; false (nothing written)
  // for an unknown ID.
  bool Save_DeviceAndTank(int DeviceID, const TDevice_Record& NewDeviceData,
                          const TTank_Record& NewTankData,
                          const std::vector<StrappingPoint>& Strapping);
  // The strapping points of a row by rising level; none for an unknown ID.
  std::vector<StrappingPoint> Get_Strapping(int DeviceID);

  const TConfiguration_Record& Get_Configuration() const { return FConfiguration; }
  // Memory only; Save_Configuration writes it.
  void Set_Configuration(const TConfiguration_Record& configuration) {
    FConfiguration = configuration;
  }
  const TDevice_Record& Get_Device() const { return FDevice; }
  const TTank_Record& Get_Tank() const { return FTank; }
  bool Get_Lock() const { return FLock; }
  // What the operator must be told at start-up (damaged files kept aside), one sentence each.
  const std::vector<std::string>& Get_StartupMessages() const { return startupMessages_; }
  const std::filesystem::path& Get_Folder() const { return folder_; }

 private:
  void dmTankCreate();
  // Moves a file that cannot be read aside and tells the operator.
  void KeepDamagedFile(const std::filesystem::path& file, const std::string& reason, TDateTime now);
  void Load_Device_Row();
  DeviceRow Next_Device_Row(int Tank_Number) const;
  // Writes the device part and/or the tank part of row `index`, file first, then memory.
  void Post_Device_Row(std::size_t index, const TDevice_Record* Device, const TTank_Record* Tank,
                       const std::vector<StrappingPoint>* Strapping = nullptr);
  void Set_Indexes();

  std::filesystem::path ConfFile() const { return folder_ / "conf.dat"; }
  std::filesystem::path TankFile() const { return folder_ / "tank.dat"; }
  // The configuration row as Save_Configuration writes it from `configuration`.
  TConfiguration_Record ConfigurationRow(const TConfiguration_Record& configuration) const;
  template <class Write>
  void Write(const char* files, Write&& write);

  std::filesystem::path folder_;
  Clock clock_;
  std::vector<TConfiguration_Record> tbConfiguration;
  DeviceTable tbDevice;
  TConfiguration_Record FConfiguration;
  TDevice_Record FDevice;
  TTank_Record FTank;
  bool FLock = false;
  std::vector<std::string> startupMessages_;
  std::unique_ptr<StoreConnection> connection_;
};

}  // namespace tv
