/*
 * Serves a Responder on the slave side of a pseudo-terminal. Bytes the master writes are read from
 * the master descriptor and, if requests are paced, first delayed by a RequestLine. They then go
 * to the sensor, whose replies are queued on a ReplyPacer. The pacer calls send, which writes to
 * the pty and keeps whatever does not fit until the descriptor is writable again. A BurstTimer
 * sends burst messages only when the line is free in both directions and nothing is left
 * unwritten.
 */
#include "sim/pty_endpoint.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace tv::sim {

namespace {

// A bursting device leaves the line to the masters for twice a master's gap after a transaction.
constexpr std::size_t kBurstQuietChars = 16;

// errno is read here, so this must be called right after the call that failed.
[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) fail("tcgetattr");
  // Raw mode stops the tty layer from echoing, translating or line-buffering the binary frames.
  cfmakeraw(&t);
  cfsetispeed(&t, B1200);
  cfsetospeed(&t, B1200);
  if (tcsetattr(fd, TCSANOW, &t) != 0) fail("tcsetattr");
}

}  // namespace

PtyEndpoint::PtyEndpoint(Scheduler& scheduler, Responder& sensor, LineTiming timing)
    : scheduler_(scheduler),
      sensor_(sensor),
      pacer_(
          scheduler, [this](std::span<const std::uint8_t> b) { send(b); }, timing) {
  // With baud 0, requests reach the sensor as soon as they are read, even if pacedRequests is set.
  if (timing.baud > 0 && timing.pacedRequests) {
    requests_ = std::make_unique<RequestLine>(
        scheduler,
        [this](std::span<const std::uint8_t> b, std::int64_t now) { onRequestBytes(b, now); },
        timing.baud);
  }
  // The descriptor is nonblocking, so the read and write loops end on EAGAIN instead of stalling
  // the scheduler.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    // errno is saved first, because close may overwrite it.
    const int e = errno;
    ::close(master_);
    throw std::system_error(e, std::generic_category(), "grantpt/unlockpt");
  }
  std::array<char, 128> name{};
  if (ptsname_r(master_, name.data(), name.size()) != 0) {
    const int e = errno;
    ::close(master_);
    throw std::system_error(e, std::generic_category(), "ptsname");
  }
  slavePath_ = name.data();
  // Holding the slave open keeps the master side usable after the program at the other end closes
  // its port.
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    const int e = errno;
    ::close(master_);
    throw std::system_error(e, std::generic_category(), "open " + slavePath_);
  }
  // The descriptors are closed here because a constructor that throws never runs the destructor.
  try {
    makeRaw(slave_);
  } catch (...) {
    ::close(slave_);
    ::close(master_);
    throw;
  }
  watch_ = scheduler_.watchFd(
      master_, [this] { onReadable(); }, [this] { onWritable(); });
  bursts_ = std::make_unique<BurstTimer>(
      scheduler_, sensor_,
      [this] { return std::max(pacer_.lineFreeAtMs(), requests_ ? requests_->freeAtMs() : 0); },
      [this](const Transmission& burst, std::int64_t now) {
        // Nobody reads the line: the burst is lost rather than piled up.
        if (unsent_.empty()) pacer_.send(burst, now);
      });
  // 16 characters at 1200 baud is 16*11000/1200, which truncates to 146 ms; at baud 0 the quiet
  // time is 0.
  bursts_->setQuietMs(static_cast<int>(byteTimeMs(kBurstQuietChars, timing.baud)));
}

PtyEndpoint::~PtyEndpoint() {
  // The burst timer and the fd watch are released first, because their callbacks use this and the
  // descriptors closed below.
  bursts_.reset();
  watch_.reset();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PtyEndpoint::onReadable() {
  std::array<std::uint8_t, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n <= 0) return;  // EAGAIN: all read; EIO cannot happen while we hold the slave open
    const auto bytes = std::span(buffer.data(), static_cast<std::size_t>(n));
    if (requests_) {
      // Paced bytes reach onRequestBytes only after their time on the line.
      requests_->send(bytes);
    } else {
      onRequestBytes(bytes, scheduler_.nowMs());
    }
  }
}

void PtyEndpoint::onRequestBytes(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  // Each reply is timed from nowMs, the moment the request bytes arrived.
  for (const Transmission& t : sensor_.receive(bytes, nowMs))
    pacer_.send(t, nowMs);
}

void PtyEndpoint::send(std::span<const std::uint8_t> bytes) {
  unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
  // The bytes are written at once, because the pacer has already spaced them.
  onWritable();
}

void PtyEndpoint::onWritable() {
  while (!unsent_.empty()) {
    const ssize_t n = ::write(master_, unsent_.data(), unsent_.size());
    if (n <= 0) {
      // The pty is full (the master is not reading): finish when it has room.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        watch_->setWriteInterest(true);
        return;
      }
      unsent_.clear();  // the line is gone: the reply is lost, as on a cut cable
      break;
    }
    // A partial write removes only what was written, and the loop tries the rest straight away.
    unsent_.erase(unsent_.begin(), unsent_.begin() + n);
  }
  // Write interest is dropped once everything is out or discarded, so the scheduler stops waking
  // on a writable pty.
  watch_->setWriteInterest(false);
}

}  // namespace tv::sim
