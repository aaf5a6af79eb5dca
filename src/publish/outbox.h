#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "event/clock.h"
#include "publish/reading.h"

namespace tv {

class SqliteConnection;
class SqliteStatement;

// A new stream id: 16 hexadecimal digits, random.
std::string NewStreamId();

// The outbox cannot be opened or written; names the file and what was being done.
class OutboxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readings on their way to the broker, kept in an SQLite file until the broker has acknowledged
// each one, so that neither a broker outage nor a crash of the program loses one. The same file
// keeps each tank's last reading number and the stream those numbers belong to, so the numbers
// go on across restarts without a gap or a repeat, and a new file is a new stream.
//
// A reading is stored as its values (about 70 bytes) and rendered when it is sent. Written in
// WAL mode with synchronous=NORMAL, the log kept small: a committed reading survives the program
// being killed; a power cut may lose the last second's worth, never the file's consistency.
class Outbox {
 public:
  struct Entry {
    std::int64_t id = 0;
    int attempts = 0;  // times handed to the broker before
    std::int64_t createdMs = 0;
    // A reading, rendered when it is sent.
    std::optional<Reading> reading;
    // Or a message an older version stored ready-made, sent as it stands.
    std::string topic;
    std::string payload;
  };

  // Opens the file, or makes it with a new stream. An outbox of the older form (messages stored
  // ready-made) is taken over: its messages go out first, its numbers go on. A file that is not
  // an outbox (garbage, damaged, another program's tables) is kept aside under a new name, as a
  // damaged conf.dat is, and a new outbox begun. One process at a time: a second opener gets an
  // OutboxError saying the file is in use; so does a file that can be neither opened nor kept
  // aside (no permission, disk error). `clock` names a file kept aside.
  explicit Outbox(const std::filesystem::path& file, Clock clock = SystemClock());
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // The stream every reading numbered from this file belongs to: 16 hexadecimal digits.
  const std::string& stream() const { return stream_; }
  // Each tank's last reading number, as the file held it when it was opened.
  const std::map<int, std::int64_t>& sequences() const { return sequences_; }
  // What the log must say about the opening (a file kept aside, an older outbox taken over).
  const std::vector<std::string>& notes() const { return notes_; }

  // Stores numbered readings and their tanks' numbers in one transaction: a crash keeps all or
  // none. `attempts` 1: they go to the broker at once. Returns each one's id.
  std::vector<std::int64_t> Store(std::span<const Reading> readings, int attempts);
  // A tank's number alone, for readings that go to no broker.
  void SaveSequence(int tankId, std::int64_t sequence);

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
  void Prepare();
  std::vector<Entry> LegacyAfter(std::int64_t afterId, std::size_t limit);

  std::filesystem::path file_;
  std::unique_ptr<SqliteConnection> db_;
  std::string stream_;
  std::map<int, std::int64_t> sequences_;
  std::vector<std::string> notes_;
  // An older outbox's messages are still there.
  bool legacy_ = false;
  // The statements of every reading, prepared once.
  std::unique_ptr<SqliteStatement> insert_;
  std::unique_ptr<SqliteStatement> sequence_;
  std::unique_ptr<SqliteStatement> after_;
  std::unique_ptr<SqliteStatement> remove_;
  std::unique_ptr<SqliteStatement> attempt_;
};

}  // namespace tv
