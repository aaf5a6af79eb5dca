#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv {

class SqliteConnection;
class SqliteStatement;

// The outbox cannot be opened or written; names the file and what was being done.
class OutboxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readings on their way to the broker, kept in an SQLite file until the broker has acknowledged
// each one, so that neither a broker outage nor a crash of the program loses one. The same file
// numbers each tank's readings, so the numbers go on across restarts without a gap or a repeat.
//
// Written in WAL mode with synchronous=NORMAL: a committed reading survives the program being
// killed; a power cut may lose the last second's worth, never the file's consistency.
class Outbox {
 public:
  struct Entry {
    std::int64_t id = 0;
    std::string topic;
    std::string payload;
    int attempts = 0;  // times handed to the broker before
    std::int64_t createdMs = 0;
  };

  // One process at a time: a second opener gets an OutboxError saying the file is in use.
  explicit Outbox(const std::filesystem::path& file);
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Takes the tank's next reading number and, when `topic` is not empty, stores the message
  // made with it, in one transaction: a crash keeps both or neither. Returns the number; `id`
  // becomes the message's id (0 when nothing was stored).
  std::int64_t Add(int tankId, const std::string& topic, std::int64_t createdMs, int attempts,
                   const std::function<std::string(std::int64_t sequence)>& payload,
                   std::int64_t& id);

  // Up to `limit` messages with an id above `afterId`, oldest first.
  std::vector<Entry> After(std::int64_t afterId, std::size_t limit);
  void MarkAttempt(std::int64_t id);
  void Remove(std::int64_t id);
  std::int64_t Count();

  // Drops messages created before `oldestMs` and, when `maxRows` > 0, the oldest beyond that
  // many. Returns how many went.
  std::int64_t Prune(std::int64_t oldestMs, std::int64_t maxRows);

  const std::filesystem::path& file() const { return file_; }

 private:
  [[noreturn]] void Fail(const std::string& doing, const std::exception& e) const;

  void Open();

  std::filesystem::path file_;
  std::unique_ptr<SqliteConnection> db_;
  // The statements of every reading, prepared once.
  std::unique_ptr<SqliteStatement> next_;
  std::unique_ptr<SqliteStatement> insert_;
  std::unique_ptr<SqliteStatement> remove_;
  std::unique_ptr<SqliteStatement> attempt_;
};

}  // namespace tv
