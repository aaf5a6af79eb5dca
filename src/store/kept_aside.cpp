/*
 * Moves an unreadable database file to a free name and takes its SQLite journal, -wal and -shm
 * files along so they stay beside it. FreeName builds "<name>.damaged-<time>" and adds "-2", "-3",
 * ... until Taken finds neither that name nor any of its companions on disk. KeepAside renames the
 * file first and the companions after it.
 */
#include "store/kept_aside.h"

#include <cstdio>
#include <vector>

#include "store/store_error.h"
#include "store/table_file.h"

namespace tv {
namespace fs = std::filesystem;
namespace {

// What SQLite keeps beside a database file: its rollback journal, or its write-ahead log and
// that log's index. They go wherever the file goes.
std::vector<fs::path> Companions(const fs::path& file) {
  fs::path wal = file, shm = file;
  wal += "-wal";
  shm += "-shm";
  return {JournalOf(file), wal, shm};
}

bool Taken(const fs::path& name) {
  std::error_code ec;
  // On error symlink_status gives an unknown status, and that counts as free.
  if (fs::exists(fs::symlink_status(name, ec))) return true;
  for (const fs::path& companion : Companions(name)) {
    if (fs::exists(fs::symlink_status(companion, ec))) return true;
  }
  return false;
}

fs::path FreeName(const fs::path& file, TDateTime now) {
  const std::string base = file.filename().string() + ".damaged" + TimeSuffix(now);
  fs::path candidate = file.parent_path() / base;
  // A leftover companion also blocks a name, so the moved file never lands beside a journal that
  // is not its own. If the stamped name is taken, "-2" is tried next, then "-3".
  for (int n = 2; Taken(candidate); ++n) {
    candidate = file.parent_path() / (base + "-" + std::to_string(n));
  }
  return candidate;
}

}  // namespace

std::string TimeSuffix(TDateTime now) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, second);
  char text[80];
  // Zero padding gives fixed-width fields: month 3 becomes "03".
  std::snprintf(text, sizeof text, "-%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute,
                second);
  return text;
}

fs::path KeepAside(const fs::path& file, TDateTime now) {
  const fs::path target = FreeName(file, now);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    throw StoreError(file.filename().string() +
                     " cannot be read and could not be moved aside: " + ec.message());
  }
  // The two lists pair each companion with its new name by position. A companion that does not
  // exist is skipped. A failure here leaves the file itself already moved.
  const std::vector<fs::path> from = Companions(file), to = Companions(target);
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (!fs::exists(fs::symlink_status(from[i], ec))) continue;
    fs::rename(from[i], to[i], ec);
    if (ec) {
      throw StoreError("Could not move " + from[i].filename().string() + " aside: " + ec.message());
    }
  }
  return target;
}

}  // namespace tv
