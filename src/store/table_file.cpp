/*
 * Reads and writes conf.dat and tank.dat as whole SQLite files that each hold one table. Reading
 * sorts a path into Missing, Damaged or Readable: a file that is there is opened, checked with
 * quick_check and has its declared columns compared with the expected ones (tank.dat may be
 * upgraded in place first), and then its rows are read by a row reader from table_rows. Writing
 * builds a complete file under the target's name plus ".new" in one transaction and returns that
 * path, and InstallFile must then be called to rename it into place and fsync the folder. SQLite
 * errors that mean the file itself is bad give Damaged, and failures to reach the file throw
 * StoreError.
 */
#include "store/table_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/schema.h"
#include "store/sqlite_handle.h"
#include "store/store_error.h"
#include "store/table_rows.h"

namespace tv {
namespace fs = std::filesystem;
namespace {

template <class Row>
FileContent<Row> Damaged(std::string reason) {
  // Upgraded keeps its default of false, so a damaged file never reports an upgrade.
  return {FileState::Damaged, std::move(reason), {}};
}

// Brings a table of an older layout up to date; false when `declared` is no layout it knows.
using Upgrade = bool (*)(SqliteConnection&, const std::vector<ColumnDecl>& declared);

// Only the exact first layout is accepted; any other declared layout is left untouched and is then
// read as damaged. The added columns are created inside one transaction that is committed only
// after every statement has run.
bool UpgradeDeviceTable(SqliteConnection& db, const std::vector<ColumnDecl>& declared) {
  if (declared != FirstLayoutDeviceColumns()) return false;
  db.Execute("PRAGMA synchronous = EXTRA");
  SqliteTransaction transaction(db);
  for (const std::string& statement : AddedDeviceColumnsSql())
    db.Execute(statement);
  transaction.Commit();
  return true;
}

template <class Row>
FileContent<Row> ReadTableFile(const fs::path& file, const char* table,
                               const std::vector<ColumnDecl>& columns, const std::string& select,
                               Row (*read)(const SqliteStatement&), Upgrade upgrade = nullptr) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // Tested before ec, so a path that does not exist counts as Missing (the default content, with
  // no rows) rather than as an error.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) throw StoreError(file.filename().string() + " could not be opened: " + ec.message());
  if (status.type() == fs::file_type::directory) return Damaged<Row>("it is a folder");
  if (status.type() != fs::file_type::regular) return Damaged<Row>("it is not a plain file");
  try {
    SqliteConnection db(file, false);
    const std::string check = db.QueryText("PRAGMA quick_check");
    // Whatever quick_check reports other than "ok" becomes the reason shown to the operator.
    if (check != "ok") return Damaged<Row>(check);
    const std::vector<ColumnDecl> declared = DeclaredColumns(db, table);
    // This short-circuits: the upgrader runs only when the columns differ and one was given, so
    // conf.dat, which has none, counts as damaged on any column difference.
    const bool upgraded = declared != columns && upgrade != nullptr && upgrade(db, declared);
    if (!upgraded && declared != columns) {
      return Damaged<Row>(std::string("it holds no table ") + table + " with the expected columns");
    }
    // Upgraded is passed on so the caller can tell the operator that the file was changed.
    FileContent<Row> content{FileState::Readable, {}, {}, upgraded};
    SqliteStatement statement = db.Prepare(select);
    while (statement.Step())
      content.Rows.push_back(read(statement));
    return content;
  } catch (const SqliteError& e) {
    // IsDamage separates a bad file (Damaged, later kept aside) from one that could not be reached
    // (StoreError, and the file is left alone).
    if (IsDamage(e)) return Damaged<Row>(e.what());
    throw StoreError(file.filename().string() + " could not be opened: " + e.what());
  }
}

// fs::remove on a path that does not exist reports no error, so only a real failure throws.
void RemoveFile(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  if (ec) throw StoreError("Could not remove " + file.filename().string() + ": " + ec.message());
}

template <class Row>
fs::path WriteTableFile(const fs::path& file, const char* table,
                        const std::vector<ColumnDecl>& columns, const std::string& insertSql,
                        void (*bind)(SqliteStatement&, const Row&), const std::vector<Row>& rows) {
  // For tank.dat this gives tank.dat.new, whose journal is tank.dat.new-journal.
  fs::path temporary = file;
  temporary += ".new";
  // Leftovers of an interrupted earlier write are removed, the journal first, so the new database
  // starts empty and no stale journal is played back into it.
  RemoveFile(JournalOf(temporary));
  RemoveFile(temporary);
  try {
    SqliteConnection db(temporary, true);
    // DELETE mode keeps the journal in the separate file that JournalOf names and removes it at
    // commit.
    db.Execute("PRAGMA journal_mode = DELETE");
    db.Execute("PRAGMA synchronous = EXTRA");
    // The table and all rows go in one transaction, so the temporary file holds either every row
    // or none.
    SqliteTransaction transaction(db);
    db.Execute(CreateTableSql(table, columns));
    SqliteStatement insert = db.Prepare(insertSql);
    for (const Row& row : rows) {
      bind(insert, row);
      insert.Run();
    }
    transaction.Commit();
  } catch (const SqliteError& e) {
    std::error_code ignored;
    // A failure to remove is ignored here so that the StoreError reports the SQLite failure.
    fs::remove(temporary, ignored);
    throw StoreError("Could not write " + file.filename().string() + ": " + e.what());
  }
  // The target file stays untouched until InstallFile renames this path over it.
  return temporary;
}

// An fsync on the folder makes an earlier rename in it durable. errno is read before close, which
// may change it; when open failed, fd is negative and errno is the one from open.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw StoreError("Could not write to the folder " + folder.string() + ": " +
                     std::strerror(error));
  }
  ::close(fd);
}

}  // namespace

// For example, conf.dat gives conf.dat-journal.
fs::path JournalOf(const fs::path& file) {
  fs::path journal = file;
  journal += "-journal";
  return journal;
}

FileContent<TConfiguration_Record> ReadConfigurationFile(const fs::path& file) {
  auto content = ReadTableFile<TConfiguration_Record>(
      file, schema::kConfigurationTable, ConfigurationColumns(), ConfigurationSelectSql(),
      &ReadConfigurationRow);
  // A readable conf.dat with zero rows is treated as damaged, because the store needs a
  // configuration row.
  if (content.State == FileState::Readable && content.Rows.empty()) {
    return Damaged<TConfiguration_Record>("it holds no configuration row");
  }
  return content;
}

// Only tank.dat gets an upgrader; conf.dat must match its columns exactly.
FileContent<DeviceRow> ReadDeviceFile(const fs::path& file) {
  return ReadTableFile<DeviceRow>(file, schema::kDeviceTable, DeviceColumns(), DeviceSelectSql(),
                                  &ReadDeviceRow, &UpgradeDeviceTable);
}

fs::path WriteConfigurationFile(const fs::path& file,
                                const std::vector<TConfiguration_Record>& rows) {
  // "main" is the schema of the single fresh database being written.
  return WriteTableFile<TConfiguration_Record>(
      file, schema::kConfigurationTable, ConfigurationColumns(), ConfigurationInsertSql("main"),
      &BindConfigurationRow, rows);
}

fs::path WriteDeviceFile(const fs::path& file, const std::vector<DeviceRow>& rows) {
  return WriteTableFile<DeviceRow>(file, schema::kDeviceTable, DeviceColumns(),
                                   DeviceInsertSql("main"), &BindDeviceRow, rows);
}

void InstallFile(const fs::path& temporary, const fs::path& file) {
  // A journal left by a file that is gone would be played back into the new one.
  RemoveFile(JournalOf(file));
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    // The message is saved first because the remove below reuses ec.
    const std::string reason = ec.message();
    fs::remove(temporary, ec);
    throw StoreError("Could not write " + file.filename().string() + ": " + reason);
  }
  // The parent folder is synced so the rename is on disk before the call returns.
  SyncFolder(file.parent_path());
}

}  // namespace tv
