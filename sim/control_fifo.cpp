/*
 * Runs a named pipe that takes text control lines for a running simulated sensor. The constructor
 * makes or reuses the pipe, opens it non-blocking and registers it with the scheduler. Each
 * readable event drains the pipe through ControlLines, which turns the byte stream into complete
 * lines, and hands each line to the onLine callback. runControlCommand is the interpreter such a
 * callback can use: it knows one command, "reboot".
 */
#include "sim/control_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace tv::sim {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so "  reboot\r" becomes "reboot". A
// line made only of these characters yields an empty view.
std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r";
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

// line_ and tooLong_ persist between calls, so a line split across two reads is joined. Bytes
// after the last newline stay pending and produce nothing yet.
std::vector<std::string> ControlLines::feed(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> out;
  for (const std::uint8_t b : bytes) {
    if (b == '\n') {
      if (!tooLong_) out.push_back(std::move(line_));
      line_.clear();
      tooLong_ = false;
    } else if (line_.size() < kMaxLine) {
      line_.push_back(static_cast<char>(b));
    } else {
      tooLong_ = true;
    }
  }
  return out;
}

std::optional<std::string> runControlCommand(SimulatedSensor& sensor, std::string_view line,
                                             std::int64_t nowMs) {
  // Trimming here is what removes a trailing carriage return and surrounding blanks before the
  // comparison.
  const std::string_view command = trimmed(line);
  if (command.empty()) return std::nullopt;
  if (command == "reboot") {
    sensor.reboot(nowMs);
    return std::nullopt;
  }
  return "unknown control command \"" + std::string(command) + "\" (known: reboot)";
}

ControlFifo::ControlFifo(Scheduler& scheduler, std::filesystem::path path, OnLine onLine)
    : path_(std::move(path)), onLine_(std::move(onLine)) {
  namespace fs = std::filesystem;
  // symlink_status does not follow links, so a symlink at the path counts as "not a named pipe"
  // and is refused.
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path());
  const auto st = fs::symlink_status(path_);
  if (fs::exists(st) && st.type() != fs::file_type::fifo)
    throw std::runtime_error(path_.string() + " exists and is not a named pipe");
  // The pipe is created with owner-only permissions, and only when nothing exists at the path; an
  // existing pipe is reused.
  if (!fs::exists(st) && ::mkfifo(path_.c_str(), 0600) != 0)
    throw std::system_error(errno, std::generic_category(), "mkfifo " + path_.string());
  // Open for writing too: the pipe then never reads as ended when a writer goes away.
  fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open " + path_.string());
  // Registration comes after a successful open, so the callback never sees an invalid descriptor.
  watch_ = scheduler.watchFd(fd_, [this] { onReadable(); });
}

ControlFifo::~ControlFifo() {
  // The watch is dropped before the descriptor is closed, so onReadable cannot run on a closed fd.
  // Failure to remove the pipe is ignored.
  watch_.reset();
  if (fd_ >= 0) ::close(fd_);
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void ControlFifo::onReadable() {
  std::uint8_t buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // With O_NONBLOCK, an empty pipe makes read return -1. That case, a zero return and any real
    // error all end the drain the same way.
    if (n <= 0) return;
    for (const std::string& line : lines_.feed({buffer, static_cast<std::size_t>(n)}))
      onLine_(line);
  }
}

}  // namespace tv::sim
