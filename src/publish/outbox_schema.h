#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/schema.h"

namespace tv {

// The tables of outbox.db, each column's name, type and constraint written once: the CREATE
// statements, the columns a file must declare to be an outbox and the column lists of the
// statements all come from here.
struct OutboxColumn {
  const char* name;
  const char* type;
  const char* constraint;
};

struct OutboxTable {
  const char* name;
  std::vector<OutboxColumn> columns;
  // False for the older form's table: taken over when it is there, never made.
  bool made = true;
};

// A reading's columns, in the table's order.
enum ReadingColumn {
  kId,
  kTank,
  kSeq,
  kTimeMs,
  kAttempts,
  kDistance,
  kUnit,
  kDistanceAgeMs,
  kCurrentMa,
  kPercent,
  kCurrentAgeMs,
  kAlarms,
  kStatus,
  kResponse,
  kDevice,
  kQuality,
  kReason,
  kLevel,
  kLevelUnit,
  kVolume,
  kVolumeUnit,
  kMass,
  kMassUnit,
  kTankAlarms,
  kInventoryNote,
};
// The columns from here on were added to the reading table after outboxes were in use.
inline constexpr std::size_t kFirstAddedReadingColumn = kLevel;

const std::vector<OutboxTable>& OutboxTables();
const OutboxTable& ReadingTable();

// The reading table's columns as the earlier layout declared them.
std::vector<ColumnDecl> EarlierReadingColumns();

std::string CreateSql(const OutboxTable& table);
// The columns as a file declares them (types upper-cased).
std::vector<ColumnDecl> Declared(const OutboxTable& table);
// "a, b, c" and "?1, ?2, ?3" for the columns from `first` on.
std::string ColumnNames(const OutboxTable& table, std::size_t first = 0);
std::string Placeholders(const OutboxTable& table, std::size_t first = 0);

}  // namespace tv
