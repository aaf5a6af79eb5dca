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

// Appends all of `text` or, as far as the system lets it, nothing: what a full disk took of it
// is cut off again, so a row is never merged with the next.
bool WriteWhole(int fd, const std::string& text, std::string& error) {
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(n < 0 ? errno : ENOSPC);
      if (done > 0 && sized) {
        // If even the cut fails, the next row begins a line of its own.
        const int cut = ::ftruncate(fd, st.st_size);
        (void)cut;
      }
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
  f.day.clear();
  f.name.clear();
}

namespace {

// Whether the file's last byte ends a line: a row cut short by a crash or a full disk does not.
bool EndsLine(int fd, off_t size) {
  char last = '\n';
  return size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n');
}

// Whether the file begins with the header rows are written under now.
bool HasHeader(int fd, const std::string& header) {
  std::string first(header.size(), '\0');
  return ::pread(fd, first.data(), first.size(), 0) == static_cast<ssize_t>(first.size()) &&
         first == header;
}

// "tank-1-2026-12-13.csv", then "tank-1-2026-12-13-2.csv" and so on.
std::string PartName(const std::string& day, int part) {
  if (part == 1) return day;
  return day.substr(0, day.size() - 4) + "-" + std::to_string(part) + ".csv";
}

}  // namespace

int CsvHistory::openPart(const std::string& name, bool& older, std::string& error, off_t& size) {
  older = false;
  const std::string path = (folder_ / name).string();
  // Read too: the header and whether the file ends a line.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) st.st_size = 0;
  size = st.st_size;
  const std::string header = ReadingCsvHeader() + "\n";
  std::string written;
  if (size == 0 && !WriteWhole(fd, header, written)) {
    ::close(fd);
    error = "cannot write " + path + ": " + written;
    return -1;
  }
  if (size > 0 && !HasHeader(fd, header)) {
    ::close(fd);
    older = true;
    return -1;
  }
  return fd;
}

CsvHistory::OpenFile& CsvHistory::fileFor(const Reading& r) {
  OpenFile& f = files_[r.tankId];
  const std::string day = FileName(r.tankId, r.time);
  // A file removed or moved away under us is made again rather than written unseen.
  struct stat held {
  }, named{};
  if (f.fd >= 0 && f.day == day && ::fstat(f.fd, &held) == 0 &&
      ::stat((folder_ / f.name).c_str(), &named) == 0 && held.st_ino == named.st_ino &&
      held.st_dev == named.st_dev)
    return f;
  close(f);
  // A day's file begun by an older Tankvista keeps its columns: the rows go on in a part of
  // their own rather than under a header that does not name them.
  for (int part = 1;; ++part) {
    const std::string name = PartName(day, part);
    bool older = false;
    std::string error;
    off_t size = 0;
    const int fd = openPart(name, older, error, size);
    if (older) continue;
    if (fd < 0) {
      fail(error);
      return f;
    }
    f.fd = fd;
    f.day = day;
    f.name = name;
    f.brokenLine = !EndsLine(fd, size);
    return f;
  }
}

void CsvHistory::reading(const Reading& r) {
  OpenFile& f = fileFor(r);
  if (f.fd < 0) return;
  // The rest of a torn row is left as it is, on a line of its own.
  const std::string row = (f.brokenLine ? "\n" : "") + ReadingCsvRow(r) + "\n";
  std::string error;
  if (!WriteWhole(f.fd, row, error)) {
    fail("cannot write " + (folder_ / f.name).string() + ": " + error);
    // Opened afresh at the next row: the folder may be back by then.
    close(f);
    return;
  }
  f.brokenLine = false;
  if (failing_) {
    failing_ = false;
    if (auto h = onRecovered) h("writing " + (folder_ / f.name).string() + " again");
  }
}

void CsvHistory::fail(const std::string& message) {
  if (failing_) return;
  failing_ = true;
  if (auto h = onError) h(message);
}

}  // namespace tv
