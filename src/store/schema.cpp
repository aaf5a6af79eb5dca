#include "store/schema.h"

namespace tv {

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

std::string CreateTableSql(const std::string& table, const std::vector<ColumnDecl>& columns) {
  std::string sql = "CREATE TABLE " + table + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    if (i > 0) sql += ", ";
    sql += c.Name + " " + c.Type;
    if (i == 0) sql += " PRIMARY KEY";
    if (c.Type != "REAL") sql += " NOT NULL";
  }
  return sql + ") STRICT";
}

}  // namespace tv
