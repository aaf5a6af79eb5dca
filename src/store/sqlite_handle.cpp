/*
 * Wraps the SQLite C API in owning classes and turns each failing result code into a thrown
 * SqliteError. A SqliteConnection opens the file with extended result codes on and hands out
 * SqliteStatements bound to its handle. Each statement finalizes itself, and Step, Run and Reset
 * keep it reusable after a failure. SqliteTransaction runs BEGIN IMMEDIATE on construction, and
 * its destructor rolls back while the connection is still inside a transaction, so an exception
 * before Commit leaves nothing committed.
 */
#include "store/sqlite_handle.h"

#include <sqlite3.h>

#include <cstring>

namespace tv {

SqliteError MakeSqliteError(sqlite3* db, int rc) {
  // Without a handle, only the generic text for the code is available.
  std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // SQLite says "readonly database" when it is the folder that takes no journal.
  if (rc == SQLITE_READONLY_DIRECTORY) reason = "the folder is read-only";
  // Extended codes keep the primary code in the low byte, so SQLITE_IOERR_READ masks down to
  // SQLITE_IOERR.
  const int primary = rc & 0xFF;
  const bool diskFault = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
                         primary == SQLITE_FULL || primary == SQLITE_READONLY ||
                         primary == SQLITE_PERM;
  const int systemErrno = db != nullptr ? sqlite3_system_errno(db) : 0;
  // The system's reason is appended only for disk-side failures and only when SQLite recorded an
  // errno, giving "<reason> (<strerror text>)".
  if (diskFault && systemErrno != 0) reason += std::string(" (") + std::strerror(systemErrno) + ")";
  return SqliteError(rc, reason);
}

bool IsDamage(const SqliteError& e) {
  switch (e.Primary()) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  // A throw from the constructor means the destructor never runs for this object.
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_) {
  // The moved-from object's null stmt_ turns its destructor's sqlite3_finalize into a no-op.
  other.stmt_ = nullptr;
}

void SqliteStatement::Fail(int rc) const {
  throw MakeSqliteError(db_, rc);
}

void SqliteStatement::BindInt(int index, long long value) {
  if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) Fail(rc);
}

void SqliteStatement::BindDouble(int index, double value) {
  if (const int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) Fail(rc);
}

void SqliteStatement::BindText(int index, std::string_view text) {
  const int rc =
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) Fail(rc);
}

void SqliteStatement::BindNull(int index) {
  if (const int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) Fail(rc);
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message is captured before the reset. The reset makes the statement runnable again and
  // keeps its bindings.
  const SqliteError error = MakeSqliteError(db_, rc);
  sqlite3_reset(stmt_);
  throw error;
}

void SqliteStatement::Run() {
  try {
    while (Step()) {
    }
  } catch (...) {
    // Step has already reset the statement. Clearing the bindings too keeps stale values out of
    // its next use.
    sqlite3_clear_bindings(stmt_);
    throw;
  }
  Reset();
}

void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

long long SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::ColumnDouble(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string_view SqliteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // A NULL column reads as an empty view.
  if (text == nullptr) return {};
  // The view points into SQLite's buffer and lasts only until the next Step, Reset or conversion
  // of that column. Callers here copy it at once.
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const SqliteError error = MakeSqliteError(db_, rc);
    // sqlite3_open_v2 can return a handle even when it fails. The message is read from that handle
    // before it is closed.
    sqlite3_close_v2(db_);
    throw error;
  }
  // Without this, codes such as SQLITE_READONLY_DIRECTORY would arrive only as their primary code.
  sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
  sqlite3_close_v2(db_);
}

void SqliteConnection::Execute(std::string_view sql) {
  Prepare(sql).Run();
}

std::string SqliteConnection::QueryText(std::string_view sql) {
  SqliteStatement statement = Prepare(sql);
  if (!statement.Step()) return {};
  return std::string(statement.ColumnText(0));
}

bool SqliteConnection::InTransaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

int SqliteConnection::Changes() const {
  return sqlite3_changes(db_);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
  // IMMEDIATE takes the write lock at once, so a busy file fails here rather than partway through
  // the writes.
  connection_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  // After Commit, or after SQLite rolled back by itself on an error, autocommit is on again and
  // there is nothing to undo.
  if (!connection_.InTransaction()) return;
  try {
    connection_.Execute("ROLLBACK");
  } catch (const SqliteError&) {
    // The journal stays behind and SQLite rolls it back on the next open.
  }
}

void SqliteTransaction::Commit() {
  connection_.Execute("COMMIT");
}

}  // namespace tv
