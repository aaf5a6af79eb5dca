/*
 * Holds one SQLite connection on tank.dat with conf.dat attached as schema "conf", plus a
 * statement prepared once for each write. Each public operation opens a SqliteTransaction and
 * binds fresh values into those statements. Updates and deletes are checked to have hit exactly
 * one row before the commit. Any throw rolls back both files together, because they share the one
 * connection.
 */
#include "store/store_connection.h"

#include <sqlite3.h>

#include <span>
#include <string>

#include "store/field_binding.h"
#include "store/schema.h"
#include "store/table_rows.h"

namespace tv {
namespace {

SqliteConnection& Configured(SqliteConnection& db, const std::filesystem::path& confFile) {
  SqliteStatement attach = db.Prepare("ATTACH DATABASE ?1 AS conf");
  attach.BindText(1, confFile.string());
  attach.Run();
  for (const char* pragma :
       {"PRAGMA main.journal_mode = DELETE", "PRAGMA main.synchronous = EXTRA",
        "PRAGMA conf.journal_mode = DELETE", "PRAGMA conf.synchronous = EXTRA"}) {
    db.Execute(pragma);
  }
  // IF NOT EXISTS gives a tank.dat that lacks tbStrapping the table before the strapping
  // statements are prepared against it. Preparing a statement on a missing table would fail.
  db.Execute(CreateStrappingTableSql("main"));
  return db;
}

std::string UpdateConfigurationSql() {
  const std::span<const FieldDef<TConfiguration_Record>> fields = schema::kConfigurationFields;
  // The SET list leaves out the ID field and is numbered from ?2, keeping ?1 for the WHERE key.
  return std::string("UPDATE conf.") + schema::kConfigurationTable + " SET " +
         AssignmentList(fields.subspan(1), 2) + " WHERE ID = ?1";
}

template <class R>
std::string UpdateDeviceSql(std::span<const FieldDef<R>> fields) {
  // The full field list is used. For the device part, kDeviceFields starts with ID, so an update
  // may also change the row's ID.
  return std::string("UPDATE main.") + schema::kDeviceTable + " SET " + AssignmentList(fields, 2) +
         " WHERE ID = ?1";
}

}  // namespace

// Members are initialised in declaration order. Configured runs inside the first statement's
// initializer, so the attach and tbStrapping exist before any statement naming conf or tbStrapping
// is prepared.
StoreConnection::StoreConnection(const std::filesystem::path& tankFile,
                                 const std::filesystem::path& confFile)
    : db_(tankFile, false),
      updateConfiguration_(Configured(db_, confFile).Prepare(UpdateConfigurationSql())),
      updateDevicePart_(db_.Prepare(UpdateDeviceSql<TDevice_Record>(schema::kDeviceFields))),
      updateTankPart_(db_.Prepare(UpdateDeviceSql<TTank_Record>(schema::kTankFields))),
      insertDevice_(db_.Prepare(DeviceInsertSql("main"))),
      deleteDevice_(
          db_.Prepare(std::string("DELETE FROM main.") + schema::kDeviceTable + " WHERE ID = ?1")),
      insertConfiguration_(db_.Prepare(ConfigurationInsertSql("conf"))),
      selectStrapping_(db_.Prepare(std::string("SELECT Level, Volume FROM main.") +
                                   schema::kStrappingTable +
                                   " WHERE Device_ID = ?1 ORDER BY Level")),
      deleteStrapping_(db_.Prepare(std::string("DELETE FROM main.") + schema::kStrappingTable +
                                   " WHERE Device_ID = ?1")),
      insertStrapping_(db_.Prepare(std::string("INSERT INTO main.") + schema::kStrappingTable +
                                   " (Device_ID, Level, Volume) VALUES (?1, ?2, ?3)")) {}

void StoreConnection::ExpectOneRowChanged(const char* table, int id) {
  // In SQLite an UPDATE or DELETE that matches nothing still succeeds, so a vanished row is turned
  // into an error here. Thrown inside the caller's transaction, it undoes whatever the operation
  // has already changed.
  if (db_.Changes() != 1) {
    throw SqliteError(SQLITE_NOTFOUND, std::string("the row with ID ") + std::to_string(id) +
                                           " is missing from " + table +
                                           " (was the file changed by another program?)");
  }
}

void StoreConnection::RunConfigurationUpdate(const TConfiguration_Record& row) {
  const std::span<const FieldDef<TConfiguration_Record>> fields = schema::kConfigurationFields;
  updateConfiguration_.BindInt(1, row.Config_ID);
  // subspan(1) skips Config_ID, which is bound as ?1 above.
  BindFields(updateConfiguration_, 2, row, fields.subspan(1));
  updateConfiguration_.Run();
  ExpectOneRowChanged(schema::kConfigurationTable, row.Config_ID);
}

void StoreConnection::UpdateConfiguration(int configId, const TConfiguration_Record& row) {
  SqliteTransaction transaction(db_);
  // The key goes into a copy so RunConfigurationUpdate can read it from the record while the
  // caller's row stays as it is.
  TConfiguration_Record keyed = row;
  keyed.Config_ID = configId;
  RunConfigurationUpdate(keyed);
  transaction.Commit();
}

void StoreConnection::ReplaceStrapping(int deviceId, const std::vector<StrappingPoint>& points) {
  // Replacing means delete, then insert, so an empty list simply removes the device's points. This
  // opens no transaction and relies on the caller's.
  deleteStrapping_.BindInt(1, deviceId);
  deleteStrapping_.Run();
  for (const auto& point : points) {
    insertStrapping_.BindInt(1, deviceId);
    insertStrapping_.BindDouble(2, point.Level);
    insertStrapping_.BindDouble(3, point.Volume);
    insertStrapping_.Run();
  }
}

std::vector<StrappingPoint> StoreConnection::Strapping(int deviceId) {
  std::vector<StrappingPoint> points;
  selectStrapping_.BindInt(1, deviceId);
  while (selectStrapping_.Step())
    points.push_back({selectStrapping_.ColumnDouble(0), selectStrapping_.ColumnDouble(1)});
  // Reset ends the read and clears the bound ID so the next call starts clean.
  selectStrapping_.Reset();
  return points;
}

void StoreConnection::UpdateDeviceRow(int deviceId, const TDevice_Record* device,
                                      const TTank_Record* tank,
                                      const std::vector<StrappingPoint>* strapping) {
  SqliteTransaction transaction(db_);
  if (device != nullptr) {
    updateDevicePart_.BindInt(1, deviceId);
    BindFields<TDevice_Record>(updateDevicePart_, 2, *device, schema::kDeviceFields);
    updateDevicePart_.Run();
    ExpectOneRowChanged(schema::kDeviceTable, deviceId);
    // Later steps follow the row to its new ID. With deviceId 3 and device->Device_ID 5, row 3 is
    // updated first, and then the tank fields and points of row 5.
    deviceId = device->Device_ID;
  }
  if (tank != nullptr) {
    updateTankPart_.BindInt(1, deviceId);
    BindFields<TTank_Record>(updateTankPart_, 2, *tank, schema::kTankFields);
    updateTankPart_.Run();
    ExpectOneRowChanged(schema::kDeviceTable, deviceId);
  }
  if (strapping != nullptr) ReplaceStrapping(deviceId, *strapping);
  transaction.Commit();
}

void StoreConnection::InsertDevice(const DeviceRow& row,
                                   const TConfiguration_Record* configuration) {
  SqliteTransaction transaction(db_);
  BindDeviceRow(insertDevice_, row);
  insertDevice_.Run();
  // Inside the same transaction, the new device and the configuration change commit or fail
  // together.
  if (configuration != nullptr) RunConfigurationUpdate(*configuration);
  transaction.Commit();
}

void StoreConnection::DeleteDevice(int deviceId, const TConfiguration_Record& configuration) {
  SqliteTransaction transaction(db_);
  deleteDevice_.BindInt(1, deviceId);
  deleteDevice_.Run();
  ExpectOneRowChanged(schema::kDeviceTable, deviceId);
  // Leaves no strapping points for a device that no longer exists.
  ReplaceStrapping(deviceId, {});
  RunConfigurationUpdate(configuration);
  transaction.Commit();
}

void StoreConnection::RemoveAbandonedSuperJournals(const std::filesystem::path& tankFile) {
  namespace fs = std::filesystem;
  // SQLite names super-journals after the database file, with "-mj" and a suffix, in the same
  // folder.
  const std::string prefix = tankFile.filename().string() + "-mj";
  std::vector<fs::path> found;
  std::error_code ec;
  // A folder that cannot be opened yields no entries rather than an exception.
  for (const auto& entry : fs::directory_iterator(tankFile.parent_path(), ec)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  // When none are found, no write lock is taken.
  if (found.empty()) return;
  try {
    // Opening the files has played back every hot journal, and while both files are reserved
    // no other commit can be under way: whatever is left belongs to no transaction.
    SqliteTransaction reserved(db_);
    for (const auto& path : found)
      fs::remove(path, ec);
  } catch (const SqliteError&) {
    // In use elsewhere: leave them for the next start.
  }
}

void StoreConnection::ReplaceAll(const std::vector<TConfiguration_Record>& configuration,
                                 const std::vector<DeviceRow>& devices) {
  SqliteTransaction transaction(db_);
  // Deletes run before the inserts in one transaction. tbStrapping is emptied too, and this
  // function inserts nothing into it.
  db_.Execute(std::string("DELETE FROM conf.") + schema::kConfigurationTable);
  db_.Execute(std::string("DELETE FROM main.") + schema::kDeviceTable);
  db_.Execute(std::string("DELETE FROM main.") + schema::kStrappingTable);
  for (const auto& row : configuration) {
    BindConfigurationRow(insertConfiguration_, row);
    insertConfiguration_.Run();
  }
  for (const auto& row : devices) {
    BindDeviceRow(insertDevice_, row);
    insertDevice_.Run();
  }
  transaction.Commit();
}

}  // namespace tv
