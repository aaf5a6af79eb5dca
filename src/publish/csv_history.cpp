#include "publish/csv_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "publish/reading_format.h"

namespace tv {
namespace {

// Writes all of `text`, or says why not.
bool WriteAll(int fd, const std::string& text, std::string& error) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

CsvHistory::CsvHistory(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
}

CsvHistory::~CsvHistory() {
  for (auto& [tank, f] : files_)
    close(f);
}

std::string CsvHistory::FileName(int tankId, std::chrono::system_clock::time_point t) {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
  return "tank-" + std::to_string(tankId) + "-" + date + ".csv";
}

void CsvHistory::close(OpenFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.name.clear();
}

CsvHistory::OpenFile& CsvHistory::fileFor(const Reading& r) {
  OpenFile& f = files_[r.tankId];
  const std::string name = FileName(r.tankId, r.time);
  const std::string path = (folder_ / name).string();
  // A file removed or moved away under us is made again rather than written unseen.
  struct stat held {
  }, named{};
  if (f.fd >= 0 && f.name == name && ::fstat(f.fd, &held) == 0 &&
      ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
      held.st_dev == named.st_dev)
    return f;
  close(f);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail("cannot open " + path + ": " + std::strerror(errno));
    return f;
  }
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) == 0 && st.st_size == 0 && !WriteAll(fd, ReadingCsvHeader() + "\n", error)) {
    ::close(fd);
    fail("cannot write " + path + ": " + error);
    return f;
  }
  f.fd = fd;
  f.name = name;
  return f;
}

void CsvHistory::reading(const Reading& r) {
  OpenFile& f = fileFor(r);
  if (f.fd < 0) return;
  std::string error;
  if (!WriteAll(f.fd, ReadingCsvRow(r) + "\n", error)) {
    fail("cannot write " + (folder_ / f.name).string() + ": " + error);
    // Opened afresh at the next row: the folder may be back by then.
    close(f);
    return;
  }
  failing_ = false;
}

void CsvHistory::fail(const std::string& message) {
  if (failing_) return;
  failing_ = true;
  if (auto h = onError) h(message);
}

}  // namespace tv
