/*
 * Builds the SQL text for reading and adding whole rows from the field lists in schema, and binds
 * or reads a row through those same lists. A device row is its device fields followed by its tank
 * fields, so statements, parameters and columns all use that order. With N device fields, the tank
 * part binds from parameter N+1 and reads from column N, since parameters count from 1 and columns
 * from 0.
 */
#include "store/table_rows.h"

#include "store/field_binding.h"
#include "store/schema.h"

namespace tv {
namespace {

// This is the N above, the offset at which the tank fields begin.
constexpr int kDeviceFieldCount = static_cast<int>(schema::kDeviceFields.size());

std::string Parameters(std::size_t count) {
  std::string out;
  for (std::size_t i = 1; i <= count; ++i)
    out += (i > 1 ? ", ?" : "?") + std::to_string(i);
  return out;
}

std::string DeviceNames() {
  // This must list the fields in the same order that BindDeviceRow and ReadDeviceRow use.
  return NameList<TDevice_Record>(schema::kDeviceFields) + ", " +
         NameList<TTank_Record>(schema::kTankFields);
}

}  // namespace

std::string ConfigurationInsertSql(std::string_view schema) {
  // Prefixing the schema lets the same statement target either attached database.
  return "INSERT INTO " + std::string(schema) + "." + schema::kConfigurationTable + " (" +
         NameList<TConfiguration_Record>(schema::kConfigurationFields) + ") VALUES (" +
         Parameters(schema::kConfigurationFields.size()) + ")";
}

std::string DeviceInsertSql(std::string_view schema) {
  return "INSERT INTO " + std::string(schema) + "." + schema::kDeviceTable + " (" + DeviceNames() +
         ") VALUES (" + Parameters(schema::kDeviceFields.size() + schema::kTankFields.size()) + ")";
}

std::string ConfigurationSelectSql() {
  return "SELECT " + NameList<TConfiguration_Record>(schema::kConfigurationFields) + " FROM " +
         schema::kConfigurationTable + " ORDER BY ID";
}

std::string DeviceSelectSql() {
  // ORDER BY ID returns the rows in ID order, whatever order they are stored in.
  return "SELECT " + DeviceNames() + " FROM " + schema::kDeviceTable + " ORDER BY ID";
}

void BindConfigurationRow(SqliteStatement& statement, const TConfiguration_Record& row) {
  BindFields<TConfiguration_Record>(statement, 1, row, schema::kConfigurationFields);
}

void BindDeviceRow(SqliteStatement& statement, const DeviceRow& row) {
  BindFields<TDevice_Record>(statement, 1, row.Device, schema::kDeviceFields);
  // The tank part continues the parameter numbering right after the last device parameter.
  BindFields<TTank_Record>(statement, 1 + kDeviceFieldCount, row.Tank, schema::kTankFields);
}

TConfiguration_Record ReadConfigurationRow(const SqliteStatement& statement) {
  TConfiguration_Record row;
  ReadFields<TConfiguration_Record>(statement, 0, row, schema::kConfigurationFields);
  return row;
}

DeviceRow ReadDeviceRow(const SqliteStatement& statement) {
  DeviceRow row;
  ReadFields<TDevice_Record>(statement, 0, row.Device, schema::kDeviceFields);
  ReadFields<TTank_Record>(statement, kDeviceFieldCount, row.Tank, schema::kTankFields);
  // The tank record takes the ID of the row it was read from, taken from the device part.
  row.Tank.Device_ID = row.Device.Device_ID;
  return row;
}

void FitToFile(TConfiguration_Record& record) {
  // This goes by the same field list as binding, so only the stored fields are adjusted.
  FitFields<TConfiguration_Record>(record, schema::kConfigurationFields);
}

void FitToFile(TDevice_Record& record) {
  FitFields<TDevice_Record>(record, schema::kDeviceFields);
}

void FitToFile(TTank_Record& record) {
  FitFields<TTank_Record>(record, schema::kTankFields);
}

}  // namespace tv
