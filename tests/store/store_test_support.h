#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "event/clock.h"
#include "store/records.h"

namespace tv {

// Field by field, for test failure messages.
void PrintTo(const TConfiguration_Record& r, std::ostream* os);
void PrintTo(const TDevice_Record& r, std::ostream* os);
void PrintTo(const TTank_Record& r, std::ostream* os);

}  // namespace tv

namespace tv::test {

namespace fs = std::filesystem;

// A fresh temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// 2024-03-05 14:07:09.
inline const TDateTime kNow = EncodeDateTime(2024, 3, 5, 14, 7, 9);
inline Clock FixedClock(TDateTime t = kNow) {
  return [t] { return t; };
}

// Records with every field set away from its default, all derived from `seed`, texts within
// their sizes; the same seed gives the same record.
TConfiguration_Record SeededConfiguration(int seed);
TDevice_Record SeededDevice(int id, int seed);
TTank_Record SeededTank(int id, int seed);

// The file as bytes ("" when missing).
std::string FileBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::string& bytes);

// Straight from the file through SQLite, not through the store.
// Each row's columns as "type:value".
std::vector<std::vector<std::string>> RawQuery(const fs::path& file, const std::string& sql);
std::vector<std::vector<std::string>> RawRows(const fs::path& file, const std::string& table);
// "Name TYPE" of each column, in order.
std::vector<std::string> RawColumns(const fs::path& file, const std::string& table);
void RawExecute(const fs::path& file, const std::string& sql);

// Runs `body` in a child process; returns what it returns ("" for success) or why the child
// failed. Changes the body makes to the process (user, limits, mounts) stay in the child.
std::string RunInChild(const std::function<std::string()>& body);

// Names in the folder, sorted.
std::vector<std::string> FolderNames(const fs::path& folder);

}  // namespace tv::test
