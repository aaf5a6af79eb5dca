#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tv {

// A failure reported by SQLite, with its extended result code. The store turns it into a
// StoreError that names the file and what was being done.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
  int Code() const { return code_; }
  int Primary() const { return code_ & 0xFF; }

 private:
  int code_;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void BindInt(int index, long long value);
  void BindDouble(int index, double value);
  void BindText(int index, std::string_view text);
  void BindNull(int index);

  // True while rows come; false when the statement is done.
  bool Step();
  // Runs to the end and makes the statement ready for new bindings.
  void Run();
  void Reset();

  bool ColumnIsNull(int column) const;
  long long ColumnInt(int column) const;
  double ColumnDouble(int column) const;
  std::string_view ColumnText(int column) const;

 private:
  [[noreturn]] void Fail(int rc) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection {
 public:
  // Opens an existing database file; with `create` a missing one is made.
  SqliteConnection(const std::filesystem::path& file, bool create);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
  // Runs one statement to its end (pragmas and schema statements).
  void Execute(std::string_view sql);
  // The first column of the first row, as text.
  std::string QueryText(std::string_view sql);
  bool InTransaction() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int Changes() const;
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The error SQLite holds for `db` after `rc`, with the system's reason where the disk is at fault.
SqliteError MakeSqliteError(sqlite3* db, int rc);

// Failures that mean the file's content is not a table we can use, rather than a file we may
// not touch at the moment (in use, no permission, a full disk).
bool IsDamage(const SqliteError& e);

// BEGIN IMMEDIATE ... COMMIT; rolled back when left without Commit.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& connection);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  SqliteConnection& connection_;
};

}  // namespace tv
