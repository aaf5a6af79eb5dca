// Opening the outbox: a new file with a new stream, an older outbox taken over, a file that is
// not an outbox kept aside.

#include <sqlite3.h>

#include <cstdio>
#include <random>

#include "publish/outbox.h"
#include "publish/outbox_schema.h"
#include "store/kept_aside.h"
#include "store/schema.h"
#include "store/sqlite_handle.h"
#include "store/store_error.h"

namespace tv {
namespace {

// A checkpoint every 64 pages (256 KiB) and the log cut back to that size afterwards: the
// write-ahead log stays small however long the backlog grows.
constexpr int kCheckpointPages = 64;
constexpr int kLogBytes = 64 * 4096;

const OutboxTable* Known(std::string_view name) {
  for (const OutboxTable& t : OutboxTables()) {
    if (name == t.name) return &t;
  }
  return nullptr;
}

// Throws when the file holds tables an outbox does not have, or ours with other columns: it is
// some other file, and nothing in it is ours to send or to number.
void CheckTables(SqliteConnection& db) {
  auto tables = db.Prepare(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'sqlite_sequence'");
  std::vector<std::string> names;
  while (tables.Step())
    names.emplace_back(tables.ColumnText(0));
  for (const std::string& name : names) {
    const OutboxTable* t = Known(name);
    const std::vector<ColumnDecl> declared =
        t == nullptr ? std::vector<ColumnDecl>{} : DeclaredColumns(db, name.c_str());
    // An earlier reading table is brought up to date once the file is known to be ours.
    const bool earlier = t == &ReadingTable() && declared == EarlierReadingColumns();
    if (t == nullptr || (declared != Declared(*t) && !earlier))
      throw SqliteError(SQLITE_FORMAT, "it holds a table " + name + " that is not an outbox's");
  }
}

bool HasTable(SqliteConnection& db, const char* name) {
  auto q = db.Prepare("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1");
  q.BindText(1, name);
  q.Step();
  return q.ColumnInt(0) > 0;
}

// The columns added since the file was made, its waiting readings kept (they have no contents).
bool AddLaterColumns(SqliteConnection& db) {
  const OutboxTable& reading = ReadingTable();
  const std::size_t has = DeclaredColumns(db, reading.name).size();
  for (std::size_t i = has; i < reading.columns.size(); ++i)
    db.Execute(std::string("ALTER TABLE ") + reading.name + " ADD COLUMN " +
               reading.columns[i].name + " " + reading.columns[i].type);
  return has < reading.columns.size();
}

}  // namespace

std::string NewStreamId() {
  std::random_device random;
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", random(), random());
  return text;
}

Outbox::Outbox(const std::filesystem::path& file, Clock clock) : file_(file) {
  try {
    Open();
    return;
  } catch (const SqliteError& e) {
    if (e.Primary() == SQLITE_BUSY)
      throw OutboxError("the outbox " + file_.string() +
                        " is in use by another Tankvista program in this folder");
    if (!IsDamage(e)) Fail("open", e);
    db_.reset();
    try {
      const std::filesystem::path kept = KeepAside(file_, clock());
      notes_.push_back(file_.filename().string() + " cannot be read (" + e.what() +
                       "); it has been kept as " + kept.filename().string() +
                       " and a new outbox begun");
    } catch (const StoreError& kept) {
      throw OutboxError("the outbox " + file_.string() + " cannot be read (" + e.what() +
                        ") and cannot be kept aside: " + kept.what());
    }
  }
  try {
    Open();
  } catch (const SqliteError& e) {
    Fail("open", e);
  }
}

void Outbox::Open() {
  db_ = std::make_unique<SqliteConnection>(file_, true);
  // Taken at once and kept: two programs feeding one broker from one outbox would send every
  // reading twice.
  db_->Execute("PRAGMA locking_mode=EXCLUSIVE");
  // Before anything is changed: a file that is not ours is kept aside as it was.
  CheckTables(*db_);
  db_->Execute("PRAGMA journal_mode=WAL");
  db_->Execute("PRAGMA synchronous=NORMAL");
  db_->Execute("PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages));
  db_->Execute("PRAGMA journal_size_limit=" + std::to_string(kLogBytes));
  SqliteTransaction tx(*db_);
  for (const OutboxTable& t : OutboxTables()) {
    if (t.made && !HasTable(*db_, t.name)) db_->Execute(CreateSql(t));
  }
  if (AddLaterColumns(*db_))
    notes_.push_back(
        "outbox of an earlier layout: its waiting readings are kept and go out as "
        "they are; columns for the tank's contents added");
  legacy_ = HasTable(*db_, "outbox");
  stream_ = db_->QueryText("SELECT value FROM meta WHERE key = 'stream'");
  if (stream_.empty()) {
    stream_ = NewStreamId();
    auto put = db_->Prepare("INSERT INTO meta (key, value) VALUES ('stream', ?1)");
    put.BindText(1, stream_);
    put.Run();
    notes_.push_back(legacy_ ? "outbox of an older form: its waiting messages go out as they "
                               "were stored; readings from now on belong to stream " +
                                   stream_
                             : "a new outbox: readings belong to stream " + stream_ +
                                   ", numbered from 1");
  }
  if (legacy_) {
    // New readings follow the older messages: their ids go on above them.
    db_->Execute(
        "INSERT INTO sqlite_sequence (name, seq) SELECT 'reading', max(id) FROM outbox "
        "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'reading') "
        "HAVING max(id) IS NOT NULL");
    if (db_->QueryText("SELECT count(*) FROM outbox") == "0") {
      db_->Execute("DROP TABLE outbox");
      legacy_ = false;
    }
  }
  auto numbers = db_->Prepare("SELECT tank, last FROM sequence");
  while (numbers.Step())
    sequences_[static_cast<int>(numbers.ColumnInt(0))] = numbers.ColumnInt(1);
  tx.Commit();
  Prepare();
}

}  // namespace tv
