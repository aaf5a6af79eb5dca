/*
 * Turns the field tables of schema.h into SQLite column lists and into the SQL that creates or
 * extends the tables. It also reads back the columns a file declares, in the same ColumnDecl form,
 * which compares by name and type. DeviceColumns puts the device fields before the tank fields,
 * matching a tank.dat row. The first layout and the ALTER statements are both cut from its last
 * kAddedTankFields entries, so a field appended to kTankFields must be counted there too.
 */
#include "store/schema.h"

#include "store/sqlite_handle.h"

namespace tv {

// Booleans are stored as integers. All three floating kinds, DateTime included, are stored as
// REAL.
const char* SqlType(FieldKind kind) {
  switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Boolean:
      return "INTEGER";
    case FieldKind::Single:
    case FieldKind::Float:
    case FieldKind::DateTime:
      return "REAL";
    case FieldKind::String:
      return "TEXT";
  }
  return "";
}

std::vector<ColumnDecl> DeclaredColumns(SqliteConnection& db, const char* table) {
  SqliteStatement statement = db.Prepare(
      "SELECT p.name, upper(p.type) FROM sqlite_schema AS s, pragma_table_info(s.name) AS p "
      "WHERE s.type = 'table' AND s.name = ?1 ORDER BY p.cid");
  statement.BindText(1, table);
  std::vector<ColumnDecl> columns;
  while (statement.Step()) {
    columns.push_back({std::string(statement.ColumnText(0)), std::string(statement.ColumnText(1))});
  }
  return columns;
}

std::vector<ColumnDecl> ConfigurationColumns() {
  std::vector<ColumnDecl> columns;
  AppendColumns<TConfiguration_Record>(schema::kConfigurationFields, columns);
  return columns;
}

std::vector<ColumnDecl> DeviceColumns() {
  std::vector<ColumnDecl> columns;
  AppendColumns<TDevice_Record>(schema::kDeviceFields, columns);
  AppendColumns<TTank_Record>(schema::kTankFields, columns);
  return columns;
}

std::vector<ColumnDecl> FirstLayoutDeviceColumns() {
  std::vector<ColumnDecl> columns = DeviceColumns();
  // Drops the trailing added columns. With kAddedTankFields at 2, those are Volume_Units and
  // Alarm_Deadband.
  columns.resize(columns.size() - schema::kAddedTankFields);
  return columns;
}

std::vector<std::string> AddedDeviceColumnsSql() {
  std::vector<std::string> statements;
  const std::vector<ColumnDecl> columns = DeviceColumns();
  // Only the last kAddedTankFields columns are added. SQLite accepts NOT NULL in ADD COLUMN only
  // with a non-null default, so every added column gets DEFAULT 0, and existing rows read 0.
  for (std::size_t i = columns.size() - schema::kAddedTankFields; i < columns.size(); ++i) {
    statements.push_back(std::string("ALTER TABLE ") + schema::kDeviceTable + " ADD COLUMN " +
                         columns[i].Name + " " + columns[i].Type +
                         (columns[i].Type == "REAL" ? "" : " NOT NULL") + " DEFAULT 0");
  }
  return statements;
}

std::string CreateStrappingTableSql(const std::string& schemaName) {
  return "CREATE TABLE IF NOT EXISTS " + schemaName + "." + schema::kStrappingTable +
         " (Device_ID INTEGER NOT NULL, Level REAL NOT NULL, Volume REAL NOT NULL) STRICT";
}

std::string CreateTableSql(const std::string& table, const std::vector<ColumnDecl>& columns) {
  std::string sql = "CREATE TABLE " + table + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    if (i > 0) sql += ", ";
    sql += c.Name + " " + c.Type;
    // The first column becomes the key, and it is ID in both column lists built here.
    if (i == 0) sql += " PRIMARY KEY";
    // STRICT rejects values of the wrong type. Every column except REAL ones also refuses NULL.
    if (c.Type != "REAL") sql += " NOT NULL";
  }
  return sql + ") STRICT";
}

}  // namespace tv
