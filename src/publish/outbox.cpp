/*
 * Converts readings to and from rows of the reading table and runs the outbox's operations on
 * those rows. Prepare compiles the statements once. Store binds each reading column by column and
 * raises its tank's number in the same transaction. After reads rows back oldest first through
 * ReadRow, while MarkAttempt, Remove, Count and Prune keep the table matched to the broker's
 * acknowledgements and the limits. While the older outbox table is present, After, MarkAttempt,
 * Remove, Count and Prune also cover it, and its rows come before the readings by id. SqliteErrors
 * caught in these operations go through Fail and come out as an OutboxError that names the file.
 */
#include "publish/outbox.h"

#include <sqlite3.h>

#include "event/wall_clock.h"
#include "publish/outbox_schema.h"
#include "store/sqlite_handle.h"

namespace tv {
namespace {

// What the panel shows for a command that went through: stored as nothing.
constexpr std::string_view kSuccess = "Success";

// Bit flags packed into the alarms column: a reading with loss of echo and noise stores 1 | 2 = 3,
// and ReadRow tests each bit to restore the flags.
enum Alarm : int {
  kLossOfEcho = 1,
  kNoise = 2,
  kEchoTimeOut = 4,
  kTemperatureSensorFailed = 8,
  kCurrentFixed = 16,
  kCurrentSaturated = 32,
};

int Alarms(const Reading& r) {
  return (r.lossOfEcho ? kLossOfEcho : 0) | (r.noise ? kNoise : 0) |
         (r.echoTimeOut ? kEchoTimeOut : 0) |
         (r.temperatureSensorFailed ? kTemperatureSensorFailed : 0) |
         (r.currentFixed ? kCurrentFixed : 0) | (r.currentSaturated ? kCurrentSaturated : 0);
}

void BindValue(SqliteStatement& s, int index, const std::optional<float>& v) {
  if (v) {
    s.BindDouble(index, *v);
  } else {
    s.BindNull(index);
  }
}

// A value's time as its age at the reading's time: a few bytes instead of eight.
void BindAge(SqliteStatement& s, int index, const Reading& r, const std::optional<WallTime>& t) {
  if (t) {
    // Stored as the reading's time minus the value's time: a reading at 10,000 ms with a distance
    // taken at 9,250 ms stores 750, and Time subtracts 750 to get 9,250 back.
    s.BindInt(index, UnixMs(r.time) - UnixMs(*t));
  } else {
    s.BindNull(index);
  }
}

void BindText(SqliteStatement& s, int index, std::string_view text, std::string_view none) {
  // Text equal to `none` is stored as NULL. Text reads a NULL back as an empty string, and ReadRow
  // reads a NULL status as kSuccess, so the default comes back unchanged.
  if (text == none) {
    s.BindNull(index);
  } else {
    s.BindText(index, text);
  }
}

std::optional<float> Value(const SqliteStatement& q, int column) {
  if (q.ColumnIsNull(column)) return std::nullopt;
  return static_cast<float>(q.ColumnDouble(column));
}

std::string Text(const SqliteStatement& q, int column) {
  return q.ColumnIsNull(column) ? std::string() : std::string(q.ColumnText(column));
}

std::optional<WallTime> Time(const SqliteStatement& q, int column, WallTime readingTime) {
  if (q.ColumnIsNull(column)) return std::nullopt;
  return readingTime - std::chrono::milliseconds(q.ColumnInt(column));
}

WallTime FromUnixMs(std::int64_t ms) {
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(ms)));
}

// Any code other than 0 or 1, including whatever a damaged file holds, reads as Bad instead of
// failing.
Quality QualityOf(long long code) {
  switch (code) {
    case 0:
      return Quality::Good;
    case 1:
      return Quality::Stale;
    default:
      return Quality::Bad;
  }
}

// A reading's contents: the alarms column is never null when there are contents (an earlier
// outbox's rows have none).
void BindContents(SqliteStatement& s, const std::optional<ReadingContents>& contents) {
  // Absent contents bind a default ReadingContents so that every column is still bound; only the
  // NULL tank_alarms below marks them as absent.
  const ReadingContents c = contents.value_or(ReadingContents{});
  BindValue(s, kLevel, c.level);
  BindText(s, kLevelUnit, c.levelUnit, {});
  BindValue(s, kVolume, c.volume);
  BindText(s, kVolumeUnit, c.volumeUnit, {});
  BindValue(s, kMass, c.mass);
  BindText(s, kMassUnit, c.massUnit, {});
  if (contents) {
    s.BindText(kTankAlarms, JoinAlarmNames(c.alarms));
  } else {
    s.BindNull(kTankAlarms);
  }
  BindText(s, kInventoryNote, c.note, {});
}

std::optional<ReadingContents> ReadContents(const SqliteStatement& q) {
  // Rows stored without contents give none, and so do rows of an earlier layout, whose added
  // columns were left NULL by ALTER TABLE.
  if (q.ColumnIsNull(kTankAlarms)) return std::nullopt;
  ReadingContents c;
  c.level = Value(q, kLevel);
  c.levelUnit = Text(q, kLevelUnit);
  c.volume = Value(q, kVolume);
  c.volumeUnit = Text(q, kVolumeUnit);
  c.mass = Value(q, kMass);
  c.massUnit = Text(q, kMassUnit);
  c.alarms = SplitAlarmNames(Text(q, kTankAlarms));
  c.note = Text(q, kInventoryNote);
  return c;
}

// A row of the reading table, all its columns in order. A file damaged under us may hold
// anything: every column is taken as its type gives it, nothing indexes by it.
Outbox::Entry ReadRow(const SqliteStatement& q, const std::string& stream) {
  Outbox::Entry e;
  e.id = q.ColumnInt(kId);
  e.attempts = static_cast<int>(q.ColumnInt(kAttempts));
  Reading r;
  r.tankId = static_cast<int>(q.ColumnInt(kTank));
  r.stream = stream;
  r.sequence = q.ColumnInt(kSeq);
  // time_ms is both the reading's time and the entry's creation time.
  e.createdMs = q.ColumnInt(kTimeMs);
  r.time = FromUnixMs(e.createdMs);
  r.distance = Value(q, kDistance);
  r.unitCode = static_cast<int>(q.ColumnInt(kUnit));
  r.distanceTime = Time(q, kDistanceAgeMs, r.time);
  r.currentMa = Value(q, kCurrentMa);
  r.percent = Value(q, kPercent);
  r.currentTime = Time(q, kCurrentAgeMs, r.time);
  const long long alarms = q.ColumnInt(kAlarms);
  r.lossOfEcho = (alarms & kLossOfEcho) != 0;
  r.noise = (alarms & kNoise) != 0;
  r.echoTimeOut = (alarms & kEchoTimeOut) != 0;
  r.temperatureSensorFailed = (alarms & kTemperatureSensorFailed) != 0;
  r.currentFixed = (alarms & kCurrentFixed) != 0;
  r.currentSaturated = (alarms & kCurrentSaturated) != 0;
  // A NULL status is the counterpart of Store binding kSuccess as NULL.
  r.status = q.ColumnIsNull(kStatus) ? std::string(kSuccess) : std::string(q.ColumnText(kStatus));
  r.responseCode = static_cast<int>(q.ColumnInt(kResponse));
  r.deviceStatus = static_cast<int>(q.ColumnInt(kDevice));
  r.quality = QualityOf(q.ColumnInt(kQuality));
  r.qualityReason = Text(q, kReason);
  r.contents = ReadContents(q);
  e.reading = std::move(r);
  return e;
}

}  // namespace

Outbox::~Outbox() = default;

void Outbox::Prepare() {
  auto prepare = [this](std::string_view sql) {
    return std::make_unique<SqliteStatement>(db_->Prepare(sql));
  };
  // Placeholders start at ?1 for kTank, whose enum value is 1, so each ReadingColumn value is also
  // its placeholder number, up to ?24 for kInventoryNote.
  const OutboxTable& reading = ReadingTable();
  // Every column but the id, bound by its place in the table.
  insert_ = prepare("INSERT INTO reading (" + ColumnNames(reading, kTank) + ") VALUES (" +
                    Placeholders(reading, kTank) + ")");
  // The upsert keeps the larger number: storing a tank's reading 41 after its reading 42 leaves
  // last at 42.
  sequence_ = prepare(
      "INSERT INTO sequence (tank, last) VALUES (?1, ?2) "
      "ON CONFLICT (tank) DO UPDATE SET last = max(last, excluded.last)");
  // Paged by id: the caller passes the last id it has and a count.
  after_ = prepare("SELECT " + ColumnNames(reading) +
                   " FROM reading WHERE id > ?1 ORDER BY id LIMIT ?2");
  remove_ = prepare("DELETE FROM reading WHERE id = ?1");
  attempt_ = prepare("UPDATE reading SET attempts = attempts + 1 WHERE id = ?1");
}

void Outbox::Fail(const std::string& doing, const std::exception& e) const {
  throw OutboxError("cannot " + doing + " the outbox " + file_.string() + ": " + e.what());
}

std::vector<std::int64_t> Outbox::Store(std::span<const Reading> readings, int attempts) {
  std::vector<std::int64_t> ids;
  try {
    SqliteTransaction tx(*db_);
    for (const Reading& r : readings) {
      SqliteStatement& s = *insert_;
      // Placeholder k binds column k of the table.
      s.BindInt(kTank, r.tankId);
      s.BindInt(kSeq, r.sequence);
      s.BindInt(kTimeMs, UnixMs(r.time));
      s.BindInt(kAttempts, attempts);
      BindValue(s, kDistance, r.distance);
      s.BindInt(kUnit, r.unitCode);
      BindAge(s, kDistanceAgeMs, r, r.distanceTime);
      BindValue(s, kCurrentMa, r.currentMa);
      BindValue(s, kPercent, r.percent);
      BindAge(s, kCurrentAgeMs, r, r.currentTime);
      s.BindInt(kAlarms, Alarms(r));
      BindText(s, kStatus, r.status, kSuccess);
      s.BindInt(kResponse, r.responseCode);
      s.BindInt(kDevice, r.deviceStatus);
      s.BindInt(kQuality, static_cast<int>(r.quality));
      BindText(s, kReason, r.qualityReason, {});
      BindContents(s, r.contents);
      s.Run();
      // The AUTOINCREMENT id just given to this row, in the same order as `readings`.
      ids.push_back(sqlite3_last_insert_rowid(db_->Handle()));
      sequence_->BindInt(1, r.tankId);
      sequence_->BindInt(2, r.sequence);
      sequence_->Run();
    }
    tx.Commit();
  } catch (const SqliteError& e) {
    Fail("store readings in", e);
  }
  return ids;
}

// Uses the same upsert as Store, so a number lower than the stored one is ignored.
void Outbox::SaveSequence(int tankId, std::int64_t sequence) {
  try {
    sequence_->BindInt(1, tankId);
    sequence_->BindInt(2, sequence);
    sequence_->Run();
  } catch (const SqliteError& e) {
    Fail("number a reading in", e);
  }
}

// Its entries carry a topic and payload and no reading. It has no prepared statement of its own,
// and its errors are turned into OutboxErrors by After's catch.
std::vector<Outbox::Entry> Outbox::LegacyAfter(std::int64_t afterId, std::size_t limit) {
  std::vector<Entry> entries;
  auto q = db_->Prepare(
      "SELECT id, topic, payload, attempts, created_ms FROM outbox WHERE id > ?1 "
      "ORDER BY id LIMIT ?2");
  q.BindInt(1, afterId);
  q.BindInt(2, static_cast<long long>(limit));
  while (q.Step()) {
    Entry e;
    e.id = q.ColumnInt(0);
    e.topic = q.ColumnText(1);
    e.payload = q.ColumnText(2);
    e.attempts = static_cast<int>(q.ColumnInt(3));
    e.createdMs = q.ColumnInt(4);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<Outbox::Entry> Outbox::After(std::int64_t afterId, std::size_t limit) {
  std::vector<Entry> entries;
  try {
    // An older outbox's messages all have lower ids than any reading stored since.
    if (legacy_) entries = LegacyAfter(afterId, limit);
    // With limit 20 and 5 older messages left, 15 readings are read next. If the older table alone
    // fills the limit, the readings wait for a later call.
    if (entries.size() >= limit) return entries;
    after_->BindInt(1, afterId);
    after_->BindInt(2, static_cast<long long>(limit - entries.size()));
    while (after_->Step())
      entries.push_back(ReadRow(*after_, stream_));
    // Reset so the prepared statement can run again on the next call; it is also reset on failure
    // before Fail throws.
    after_->Reset();
  } catch (const SqliteError& e) {
    after_->Reset();
    Fail("read", e);
  }
  return entries;
}

void Outbox::MarkAttempt(std::int64_t id) {
  try {
    attempt_->BindInt(1, id);
    attempt_->Run();
    // While the older table remains, the id may belong to either table, so both are updated.
    if (legacy_) {
      auto q = db_->Prepare("UPDATE outbox SET attempts = attempts + 1 WHERE id = ?1");
      q.BindInt(1, id);
      q.Run();
    }
  } catch (const SqliteError& e) {
    Fail("write", e);
  }
}

void Outbox::Remove(std::int64_t id) {
  try {
    remove_->BindInt(1, id);
    remove_->Run();
    // As in MarkAttempt, the id may be in either table.
    if (legacy_) {
      auto q = db_->Prepare("DELETE FROM outbox WHERE id = ?1");
      q.BindInt(1, id);
      q.Run();
    }
  } catch (const SqliteError& e) {
    Fail("write", e);
  }
}

std::int64_t Outbox::Count() {
  try {
    auto q = db_->Prepare(legacy_ ? "SELECT (SELECT count(*) FROM reading) + "
                                    "(SELECT count(*) FROM outbox)"
                                  : "SELECT count(*) FROM reading");
    q.Step();
    return q.ColumnInt(0);
  } catch (const SqliteError& e) {
    // Fail never returns, so no value is needed after the catch.
    Fail("read", e);
  }
}

std::int64_t Outbox::Prune(std::int64_t oldestMs, std::int64_t maxRows) {
  // Ids grow with time, so the readings too old are those before the first one young enough:
  // found from the front, without an index on the time.
  const std::string ids =
      legacy_ ? "(SELECT id FROM outbox UNION ALL SELECT id FROM reading)" : "reading";
  try {
    SqliteTransaction tx(*db_);
    // With ids 1 to 10, of which 1 to 4 are older than oldestMs, the first young enough is 5, so 1
    // to 4 go. If none is young enough, max(id) + 1 removes them all. On an empty table both are
    // NULL and nothing matches.
    auto old = db_->Prepare(
        "DELETE FROM reading WHERE id < coalesce((SELECT id FROM reading WHERE time_ms >= ?1 "
        "ORDER BY id LIMIT 1), (SELECT max(id) + 1 FROM reading))");
    old.BindInt(1, oldestMs);
    old.Run();
    // Changes counts only the last statement's rows, so it is added straight after each deletion.
    std::int64_t dropped = db_->Changes();
    if (legacy_) {
      auto legacy = db_->Prepare("DELETE FROM outbox WHERE created_ms < ?1");
      legacy.BindInt(1, oldestMs);
      legacy.Run();
      dropped += db_->Changes();
    }
    if (maxRows > 0) {
      const std::vector<std::string> tables = legacy_
                                                  ? std::vector<std::string>{"outbox", "reading"}
                                                  : std::vector<std::string>{"reading"};
      for (const std::string& table : tables) {
        // The cut is the (maxRows + 1)th newest id across both tables: with maxRows 3 and ids 1 to
        // 10 it is 7, which leaves 8, 9 and 10. With no more than maxRows rows the subquery is
        // NULL and nothing goes. The reading pass recomputes the cut after the older rows have
        // gone and still keeps the same newest maxRows.
        auto over = db_->Prepare("DELETE FROM " + table + " WHERE id <= (SELECT id FROM " + ids +
                                 " ORDER BY id DESC LIMIT 1 OFFSET ?1)");
        over.BindInt(1, maxRows);
        over.Run();
        dropped += db_->Changes();
      }
    }
    tx.Commit();
    return dropped;
  } catch (const SqliteError& e) {
    Fail("prune", e);
  }
}

}  // namespace tv
