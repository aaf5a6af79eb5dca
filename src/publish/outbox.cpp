#include "publish/outbox.h"

#include <sqlite3.h>

#include "store/sqlite_handle.h"

namespace tv {

Outbox::Outbox(const std::filesystem::path& file) : file_(file) {
  try {
    Open();
  } catch (const SqliteError& e) {
    if (e.Primary() == SQLITE_BUSY)
      throw OutboxError("the outbox " + file_.string() +
                        " is in use by another Tankvista program in this folder");
    Fail("open", e);
  }
}

void Outbox::Open() {
  {
    db_ = std::make_unique<SqliteConnection>(file_, true);
    // Taken at once and kept: two programs feeding one broker from one outbox would send
    // every reading twice.
    db_->Execute("PRAGMA locking_mode=EXCLUSIVE");
    db_->Execute("PRAGMA journal_mode=WAL");
    db_->Execute("PRAGMA synchronous=NORMAL");
    db_->Execute(
        "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "topic TEXT NOT NULL, payload TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, "
        "created_ms INTEGER NOT NULL)");
    db_->Execute(
        "CREATE TABLE IF NOT EXISTS sequence (tank INTEGER PRIMARY KEY, last INTEGER NOT NULL)");
    db_->Execute("CREATE INDEX IF NOT EXISTS outbox_created ON outbox (created_ms)");
    // The exclusive lock is only taken by a write.
    db_->Execute("BEGIN IMMEDIATE");
    db_->Execute("COMMIT");
  }
  auto prepare = [this](std::string_view sql) {
    return std::make_unique<SqliteStatement>(db_->Prepare(sql));
  };
  next_ = prepare(
      "INSERT INTO sequence (tank, last) VALUES (?1, 1) "
      "ON CONFLICT (tank) DO UPDATE SET last = last + 1 RETURNING last");
  insert_ =
      prepare("INSERT INTO outbox (topic, payload, attempts, created_ms) VALUES (?1, ?2, ?3, ?4)");
  remove_ = prepare("DELETE FROM outbox WHERE id = ?1");
  attempt_ = prepare("UPDATE outbox SET attempts = attempts + 1 WHERE id = ?1");
}

Outbox::~Outbox() = default;

void Outbox::Fail(const std::string& doing, const std::exception& e) const {
  throw OutboxError("cannot " + doing + " the outbox " + file_.string() + ": " + e.what());
}

std::int64_t Outbox::Add(int tankId, const std::string& topic, std::int64_t createdMs, int attempts,
                         const std::function<std::string(std::int64_t sequence)>& payload,
                         std::int64_t& id) {
  try {
    SqliteTransaction tx(*db_);
    next_->BindInt(1, tankId);
    next_->Step();
    const std::int64_t sequence = next_->ColumnInt(0);
    next_->Reset();
    id = 0;
    if (!topic.empty()) {
      const std::string text = payload(sequence);
      insert_->BindText(1, topic);
      insert_->BindText(2, text);
      insert_->BindInt(3, attempts);
      insert_->BindInt(4, createdMs);
      insert_->Run();
      id = sqlite3_last_insert_rowid(db_->Handle());
    }
    tx.Commit();
    return sequence;
  } catch (const SqliteError& e) {
    Fail("add a reading to", e);
  }
}

std::vector<Outbox::Entry> Outbox::After(std::int64_t afterId, std::size_t limit) {
  std::vector<Entry> entries;
  try {
    auto q = db_->Prepare(
        "SELECT id, topic, payload, attempts, created_ms FROM outbox WHERE id > ?1 "
        "ORDER BY id LIMIT ?2");
    q.BindInt(1, afterId);
    q.BindInt(2, static_cast<long long>(limit));
    while (q.Step()) {
      entries.push_back({q.ColumnInt(0), std::string(q.ColumnText(1)), std::string(q.ColumnText(2)),
                         static_cast<int>(q.ColumnInt(3)), q.ColumnInt(4)});
    }
  } catch (const SqliteError& e) {
    Fail("read", e);
  }
  return entries;
}

void Outbox::MarkAttempt(std::int64_t id) {
  try {
    attempt_->BindInt(1, id);
    attempt_->Run();
  } catch (const SqliteError& e) {
    Fail("write", e);
  }
}

void Outbox::Remove(std::int64_t id) {
  try {
    remove_->BindInt(1, id);
    remove_->Run();
  } catch (const SqliteError& e) {
    Fail("write", e);
  }
}

std::int64_t Outbox::Count() {
  try {
    auto q = db_->Prepare("SELECT COUNT(*) FROM outbox");
    q.Step();
    return q.ColumnInt(0);
  } catch (const SqliteError& e) {
    Fail("read", e);
  }
}

std::int64_t Outbox::Prune(std::int64_t oldestMs, std::int64_t maxRows) {
  try {
    SqliteTransaction tx(*db_);
    auto old = db_->Prepare("DELETE FROM outbox WHERE created_ms < ?1");
    old.BindInt(1, oldestMs);
    old.Run();
    std::int64_t dropped = db_->Changes();
    if (maxRows > 0) {
      auto over = db_->Prepare(
          "DELETE FROM outbox WHERE id <= (SELECT id FROM outbox ORDER BY id DESC "
          "LIMIT 1 OFFSET ?1)");
      over.BindInt(1, maxRows);
      over.Run();
      dropped += db_->Changes();
    }
    tx.Commit();
    return dropped;
  } catch (const SqliteError& e) {
    Fail("prune", e);
  }
}

}  // namespace tv
