#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "store/device_row.h"
#include "store/records.h"
#include "store/sqlite_handle.h"

namespace tv {

// The open tank.dat with conf.dat attached. Each call is one transaction: it completes or leaves
// both files as they were, also across a crash or a power cut (an operation on both files is
// one atomic commit over the two). Throws SqliteError and changes nothing on failure.
//
// Rollback journal with synchronous=EXTRA: between operations each file is one self-contained
// file (no -wal or -shm beside it to lose when the file is copied or moved aside), a commit
// across both files is atomic, and the journal's removal is synced, so a completed operation
// survives a power cut.
class StoreConnection {
 public:
  StoreConnection(const std::filesystem::path& tankFile, const std::filesystem::path& confFile);

  // Fields 2-12 of the configuration row `configId`.
  void UpdateConfiguration(int configId, const TConfiguration_Record& row);
  // Fields 1-16 of the device row `deviceId` from `device` (its ID becomes device->Device_ID)
  // and/or fields 17-63 from `tank`, and/or the row's strapping points; nullptr leaves that part
  // alone.
  void UpdateDeviceRow(int deviceId, const TDevice_Record* device, const TTank_Record* tank,
                       const std::vector<StrappingPoint>* strapping = nullptr);
  // The strapping points of a device row, by rising level.
  std::vector<StrappingPoint> Strapping(int deviceId);
  // A new device row, and the configuration row in the same transaction unless nullptr.
  void InsertDevice(const DeviceRow& row, const TConfiguration_Record* configuration);
  void DeleteDevice(int deviceId, const TConfiguration_Record& configuration);
  // Removes the super-journals that a crash in the middle of a commit over both files left
  // behind with no journal pointing at them (SQLite never removes those itself). Best effort.
  void RemoveAbandonedSuperJournals(const std::filesystem::path& tankFile);
  // Both tables replaced by the given rows.
  void ReplaceAll(const std::vector<TConfiguration_Record>& configuration,
                  const std::vector<DeviceRow>& devices);

 private:
  void ExpectOneRowChanged(const char* table, int id);
  void ReplaceStrapping(int deviceId, const std::vector<StrappingPoint>& points);
  void RunConfigurationUpdate(const TConfiguration_Record& row);

  SqliteConnection db_;
  SqliteStatement updateConfiguration_;
  SqliteStatement updateDevicePart_;
  SqliteStatement updateTankPart_;
  SqliteStatement insertDevice_;
  SqliteStatement deleteDevice_;
  SqliteStatement insertConfiguration_;
  SqliteStatement selectStrapping_;
  SqliteStatement deleteStrapping_;
  SqliteStatement insertStrapping_;
};

}  // namespace tv
