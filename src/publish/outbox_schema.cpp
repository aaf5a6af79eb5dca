/*
 * Describes the outbox's tables once and derives from that description all the SQL text the outbox
 * needs: the CREATE statements, the columns a file must declare to count as an outbox, and the
 * column and placeholder lists of the prepared statements. The table list is built on first use
 * and returned by reference, and its order is fixed. The ReadingColumn values count the reading
 * table's columns in that same order.
 */
#include "publish/outbox_schema.h"

namespace tv {

const std::vector<OutboxTable>& OutboxTables() {
  static const std::vector<OutboxTable> tables{
      {"meta", {{"key", "TEXT", "PRIMARY KEY"}, {"value", "TEXT", "NOT NULL"}}},
      {"sequence", {{"tank", "INTEGER", "PRIMARY KEY"}, {"last", "INTEGER", "NOT NULL"}}},
      {"reading",
       {{"id", "INTEGER", "PRIMARY KEY AUTOINCREMENT"},
        {"tank", "INTEGER", "NOT NULL"},
        {"seq", "INTEGER", "NOT NULL"},
        {"time_ms", "INTEGER", "NOT NULL"},
        {"attempts", "INTEGER", "NOT NULL"},
        {"distance", "REAL", ""},
        {"unit", "INTEGER", "NOT NULL"},
        {"distance_age_ms", "INTEGER", ""},
        {"current_ma", "REAL", ""},
        {"percent", "REAL", ""},
        {"current_age_ms", "INTEGER", ""},
        {"alarms", "INTEGER", "NOT NULL"},
        {"status", "TEXT", ""},
        {"response", "INTEGER", "NOT NULL"},
        {"device", "INTEGER", "NOT NULL"},
        {"quality", "INTEGER", "NOT NULL"},
        {"reason", "TEXT", ""},
        // Added later: an outbox without them gets them when it is opened.
        {"level", "REAL", ""},
        {"level_unit", "TEXT", ""},
        {"volume", "REAL", ""},
        {"volume_unit", "TEXT", ""},
        {"mass", "REAL", ""},
        {"mass_unit", "TEXT", ""},
        {"tank_alarms", "TEXT", ""},
        {"inventory_note", "TEXT", ""}}},
      // The older form: messages stored ready-made.
      {"outbox",
       {{"id", "INTEGER", "PRIMARY KEY AUTOINCREMENT"},
        {"topic", "TEXT", "NOT NULL"},
        {"payload", "TEXT", "NOT NULL"},
        {"attempts", "INTEGER", "NOT NULL DEFAULT 0"},
        {"created_ms", "INTEGER", "NOT NULL"}},
       false},
  };
  return tables;
}

const OutboxTable& ReadingTable() {
  // Index 2 is the reading table only while it stays third in the list.
  return OutboxTables()[2];
}

std::vector<ColumnDecl> EarlierReadingColumns() {
  std::vector<ColumnDecl> columns = Declared(ReadingTable());
  // Keeps the first kFirstAddedReadingColumn columns, id through reason, which is what a file made
  // before the contents columns declares.
  columns.resize(kFirstAddedReadingColumn);
  return columns;
}

std::string CreateSql(const OutboxTable& table) {
  std::string sql = std::string("CREATE TABLE ") + table.name + " (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const OutboxColumn& c = table.columns[i];
    if (i > 0) sql += ", ";
    sql += std::string(c.name) + " " + c.type;
    // An empty constraint adds nothing: meta gives CREATE TABLE meta (key TEXT PRIMARY KEY, value
    // TEXT NOT NULL).
    if (*c.constraint != '\0') sql += std::string(" ") + c.constraint;
  }
  return sql + ")";
}

std::vector<ColumnDecl> Declared(const OutboxTable& table) {
  std::vector<ColumnDecl> columns;
  for (const OutboxColumn& c : table.columns)
    columns.push_back({c.name, c.type});
  return columns;
}

std::string ColumnNames(const OutboxTable& table, std::size_t first) {
  std::string names;
  for (std::size_t i = first; i < table.columns.size(); ++i)
    names += (i > first ? ", " : "") + std::string(table.columns[i].name);
  return names;
}

std::string Placeholders(const OutboxTable& table, std::size_t first) {
  std::string marks;
  for (std::size_t i = first; i < table.columns.size(); ++i)
    marks += (i > first ? ", ?" : "?") + std::to_string(i - first + 1);
  return marks;
}

}  // namespace tv
