#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/device_row.h"
#include "store/records.h"

namespace tv {

// conf.dat and tank.dat as whole files: read once at start-up, and written whole only when a
// file is new. Every later change goes through StoreConnection.

enum class FileState { Missing, Damaged, Readable };

template <class Row>
struct FileContent {
  FileState State = FileState::Missing;
  std::string Reason;  // why a damaged file cannot be read
  std::vector<Row> Rows;
  bool Upgraded = false;  // the file was of an older layout and has been brought up to date
};

// A file that is there but cannot be read as its table (not a database, truncated, wrong tables,
// no configuration row, a folder in its place) comes back Damaged. Throws StoreError when the
// file cannot be looked at for another reason (in use, no permission, disk error): such a file is
// not damaged and must be left alone.
FileContent<TConfiguration_Record> ReadConfigurationFile(const std::filesystem::path& file);
// A tank.dat of the first layout is brought up to date in place (its added columns hold 0).
FileContent<DeviceRow> ReadDeviceFile(const std::filesystem::path& file);

// Writes a complete new file under a temporary name beside `file`; InstallFile then puts it in
// place with one rename, so `file` is never seen half-written. Throw StoreError.
std::filesystem::path WriteConfigurationFile(const std::filesystem::path& file,
                                             const std::vector<TConfiguration_Record>& rows);
std::filesystem::path WriteDeviceFile(const std::filesystem::path& file,
                                      const std::vector<DeviceRow>& rows);
void InstallFile(const std::filesystem::path& temporary, const std::filesystem::path& file);

// SQLite's rollback journal of a database file.
std::filesystem::path JournalOf(const std::filesystem::path& file);

}  // namespace tv
