#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "publish/reading_sink.h"

namespace tv {

// The readings as CSV: one file per tank per day (UTC), tank-<id>-YYYY-MM-DD.csv, a header line
// and one row per reading, appended and handed to the system at every row, so a crash loses no
// written row and a spreadsheet can open the file at any time.
class CsvHistory : public ReadingSink {
 public:
  // Makes the folder when it is missing; throws std::filesystem::filesystem_error when it cannot.
  explicit CsvHistory(std::filesystem::path folder);
  ~CsvHistory() override;
  CsvHistory(const CsvHistory&) = delete;
  CsvHistory& operator=(const CsvHistory&) = delete;

  void reading(const Reading& r) override;

  static std::string FileName(int tankId, std::chrono::system_clock::time_point t);
  const std::filesystem::path& folder() const { return folder_; }

  // A row that could not be written (full disk, folder gone): said once until rows go in again,
  // and then that they do. A row is written whole or not at all; a row a crash left torn is
  // followed by a new line.
  std::function<void(const std::string& message)> onError;
  std::function<void(const std::string& message)> onRecovered;

 private:
  struct OpenFile {
    std::string day;   // the day's file name
    std::string name;  // the file written: the day's, or a later part of it
    int fd = -1;
    bool brokenLine = false;  // the file ends in the middle of a row
  };
  OpenFile& fileFor(const Reading& r);
  // Opens `name` to append rows; -1 (and `error`) when it cannot be, or `older` when it holds
  // rows under another header.
  int openPart(const std::string& name, bool& older, std::string& error, off_t& size);
  void close(OpenFile& f);
  void fail(const std::string& message);

  std::filesystem::path folder_;
  std::map<int, OpenFile> files_;
  bool failing_ = false;
};

}  // namespace tv
