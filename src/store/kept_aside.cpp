#include "store/kept_aside.h"

#include <cstdio>

#include "store/store_error.h"
#include "store/table_file.h"

namespace tv {
namespace fs = std::filesystem;
namespace {

bool Taken(const fs::path& name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(name, ec)) ||
         fs::exists(fs::symlink_status(JournalOf(name), ec));
}

fs::path FreeName(const fs::path& file, TDateTime now) {
  const std::string base = file.filename().string() + ".damaged" + TimeSuffix(now);
  fs::path candidate = file.parent_path() / base;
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
  const fs::path journal = JournalOf(file);
  if (fs::exists(fs::symlink_status(journal, ec))) {
    fs::rename(journal, JournalOf(target), ec);
    if (ec) {
      throw StoreError("Could not move " + journal.filename().string() + " aside: " + ec.message());
    }
  }
  return target;
}

}  // namespace tv
