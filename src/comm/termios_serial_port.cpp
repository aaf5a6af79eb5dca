#include "comm/termios_serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace tv {

namespace {

speed_t speedFor(int baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 19200:
      return B19200;
    default:
      return B0;
  }
}

// A pseudo-terminal drops PARENB. glibc then reports EINVAL when nothing else changed, which
// is the case when a port is opened again with the settings it already has: that is no failure.
bool OnlyParityRefused(int fd, const termios& wanted) {
  const int err = errno;
  termios now{};
  const bool refused = err == EINVAL && ::tcgetattr(fd, &now) == 0 &&
                       (now.c_cflag | PARENB) == (wanted.c_cflag | PARENB) &&
                       now.c_iflag == wanted.c_iflag && now.c_lflag == wanted.c_lflag &&
                       now.c_oflag == wanted.c_oflag;
  errno = err;
  return refused;
}

// One character on the line: start bit, 8 data bits, parity, stop bit.
int charTimeUs(int baud) {
  return 11 * 1'000'000 / baud;
}

}  // namespace

TermiosSerialPort::TermiosSerialPort(std::filesystem::path device, Scheduler& scheduler)
    : device_(std::move(device)), scheduler_(scheduler), restDue_(scheduler.createTimer()) {
  restDue_->setOnTimer([this] { collect(); });
}

TermiosSerialPort::TermiosSerialPort(DeviceLookup lookup, Scheduler& scheduler)
    : TermiosSerialPort(std::filesystem::path{}, scheduler) {
  lookup_ = std::move(lookup);
  if (lookup_) device_ = lookup_();
}

TermiosSerialPort::~TermiosSerialPort() {
  close();
}

void TermiosSerialPort::fail() {
  const int err = errno;
  // Serial devices belong to the dialout group on Debian: say what usually helps.
  const std::string reason = err == EACCES || err == EPERM
                                 ? "permission denied \u2014 is the user in the dialout group?"
                                 : std::strerror(err);
  std::string text = device_.string() + ": " + reason;
  close();
  throw SerialPortError(text);
}

void TermiosSerialPort::open(const SerialSettings& settings) {
  close();
  if (lookup_) device_ = lookup_();
  if (speedFor(settings.baud) == B0)
    throw SerialPortError(device_.string() + ": unsupported baud rate " +
                          std::to_string(settings.baud));
  fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) fail();
  // Like a COM port: one owner at a time (no second channel reading the same modem).
  ::ioctl(fd_, TIOCEXCL);
  configure(settings.baud);
  charUs_ = charTimeUs(settings.baud);
  ::tcflush(fd_, TCIOFLUSH);
  modemControl(TIOCMBIS, TIOCM_DTR);
  keyer_ = std::make_unique<RtsKeyer>(
      scheduler_,
      RtsKeyer::Line{[this](bool on) { modemControl(on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS); },
                     [this] { return outputQueued(); }, [this] { return transmitterEmpty(); }},
      charTimeUs(settings.baud));
  setupRts();
  countersSupported_ = ::ioctl(fd_, TIOCGICOUNT, &counters_) == 0;
  watch_ = scheduler_.watchFd(
      fd_, [this] { onReadable(); }, [this] { onWritable(); });
}

void TermiosSerialPort::configure(int baud) {
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) fail();
  // Raw bytes; parity and framing errors and breaks reach us as marks, not as signals or NULs.
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
  tio.c_iflag |= INPCK | PARMRK;
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS | CMSPAR);
  tio.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
  // VMIN 1 with O_NONBLOCK: an empty queue reads as EAGAIN, so a read of 0 means hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speedFor(baud));
  ::cfsetospeed(&tio, speedFor(baud));
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0 && !OnlyParityRefused(fd_, tio)) fail();
}

void TermiosSerialPort::wakeAfter(std::size_t count) {
  if (fd_ < 0 || !watch_) return;
  if (count <= 1) return resumeReading();
  const auto us = static_cast<std::int64_t>(count) * charUs_;
  restDue_->setInterval(static_cast<int>((us + 999) / 1000));
  restDue_->restart();
  if (!resting_) watch_->setReadInterest(false);
  resting_ = true;
}

void TermiosSerialPort::collect() {
  if (!resting_) return;
  resumeReading();
  onReadable();
}

void TermiosSerialPort::resumeReading() {
  restDue_->setEnabled(false);
  if (!resting_) return;
  resting_ = false;
  if (watch_) watch_->setReadInterest(true);
}

void TermiosSerialPort::setupRts() {
  serial_rs485 conf{};
  restoreRs485_ = ::ioctl(fd_, TIOCGRS485, &conf) == 0;
  savedRs485_ = conf;
  conf.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
  conf.flags &= ~static_cast<__u32>(SER_RS485_RTS_AFTER_SEND);
  if (::ioctl(fd_, TIOCSRS485, &conf) == 0) {
    rtsKeying_ = RtsKeying::Driver;
    return;
  }
  restoreRs485_ = false;
  rtsKeying_ = modemControl(TIOCMBIC, TIOCM_RTS) ? RtsKeying::Timer : RtsKeying::None;
}

bool TermiosSerialPort::modemControl(unsigned long request, int bits) {
  // A pseudo-terminal answers ENOTTY: the bytes still flow, only the modem lines are missing.
  return fd_ >= 0 && ::ioctl(fd_, request, &bits) == 0;
}

int TermiosSerialPort::outputQueued() const {
  int queued = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

bool TermiosSerialPort::transmitterEmpty() const {
  unsigned int lsr = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCSERGETLSR, &lsr) != 0) return true;
  return (lsr & TIOCSER_TEMT) != 0;
}

void TermiosSerialPort::close() {
  if (fd_ < 0) return;
  resumeReading();
  watch_.reset();
  if (keyer_ && rtsKeying_ == RtsKeying::Timer) keyer_->drop();
  keyer_.reset();
  // Never let close() wait for unsent output to drain.
  ::tcflush(fd_, TCIOFLUSH);
  if (restoreRs485_) ::ioctl(fd_, TIOCSRS485, &savedRs485_);
  // On a pseudo-terminal the exclusive flag outlives our descriptor while the other side stays
  // open, and the next open by a normal user would fail "busy".
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  rtsKeying_ = RtsKeying::None;
  restoreRs485_ = false;
  decoder_.reset();
  received_.clear();
  pending_.clear();
  pendingOffset_ = 0;
  lineError_ = false;
  lineBreak_ = false;
}

void TermiosSerialPort::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || bytes.empty()) return;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  if (rtsKeying_ == RtsKeying::Timer) keyer_->beginTransmit(pending_.size() - pendingOffset_);
  flushOutput();
}

void TermiosSerialPort::flushOutput() {
  while (fd_ >= 0 && pendingOffset_ < pending_.size()) {
    const ssize_t n =
        ::write(fd_, pending_.data() + pendingOffset_, pending_.size() - pendingOffset_);
    if (n > 0) {
      pendingOffset_ += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (watch_) watch_->setWriteInterest(true);
      return;
    } else {
      // The device is gone; what is left cannot be sent.
      return hangUp(n < 0 ? std::strerror(errno) : "the device takes no more bytes");
    }
  }
  outputDone();
}

void TermiosSerialPort::outputDone() {
  pending_.clear();
  pendingOffset_ = 0;
  if (watch_) watch_->setWriteInterest(false);
  if (keyer_ && rtsKeying_ == RtsKeying::Timer) keyer_->endTransmit();
}

std::size_t TermiosSerialPort::read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), received_.size());
  std::copy_n(received_.begin(), n, out.begin());
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

bool TermiosSerialPort::lineError() {
  return std::exchange(lineError_, false);
}

bool TermiosSerialPort::lineBreak() {
  return std::exchange(lineBreak_, false);
}

void TermiosSerialPort::onReadable() {
  const std::size_t before = received_.size();
  const bool errorsBefore = lineError_;
  const std::optional<std::string> hungUp = drainInput();
  checkLineCounters();
  const bool news = received_.size() != before || lineError_ != errorsBefore;
  if (news) {
    if (auto h = onDataAvailable) h(received_.size());
  }
  // Hung up (adapter unplugged, other end of a pseudo-terminal gone): the descriptor would
  // report ready for ever, and only a new open can reach the device again.
  if (hungUp && fd_ >= 0) hangUp(*hungUp);
}

void TermiosSerialPort::hangUp(const std::string& reason) {
  close();
  if (auto h = onHangUp) h(reason);
}

// A read that does not fill the buffer has taken all there was: asking again would only hear
// EAGAIN, and on a tty every empty read waits for the driver's input queue to be flushed. More
// bytes, a hang-up or an error wake the watch again.
std::optional<std::string> TermiosSerialPort::drainInput() {
  std::array<std::uint8_t, 512> raw{};
  std::vector<std::uint8_t> data;
  for (;;) {
    const ssize_t n = ::read(fd_, raw.data(), raw.size());
    if (n > 0) {
      data.clear();
      decoder_.feed(std::span(raw.data(), static_cast<std::size_t>(n)), data);
      received_.insert(received_.end(), data.begin(), data.end());
      if (static_cast<std::size_t>(n) == raw.size()) continue;
      noteMarks();
      return std::nullopt;
    }
    if (n < 0 && errno == EINTR) continue;
    const int err = errno;
    noteMarks();
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) return std::nullopt;
    return n == 0 ? std::string("the device hung up") : std::string(std::strerror(err));
  }
}

void TermiosSerialPort::noteMarks() {
  if (decoder_.lineErrors() != seenErrors_) lineError_ = true;
  if (decoder_.lineBreaks() != seenBreaks_) lineBreak_ = true;
  seenErrors_ = decoder_.lineErrors();
  seenBreaks_ = decoder_.lineBreaks();
}

// Overruns are never marked in the stream; the driver's error counters see them.
void TermiosSerialPort::checkLineCounters() {
  if (!countersSupported_ || fd_ < 0) return;
  serial_icounter_struct now{};
  if (::ioctl(fd_, TIOCGICOUNT, &now) != 0) return;
  if (now.frame != counters_.frame || now.parity != counters_.parity ||
      now.overrun != counters_.overrun || now.buf_overrun != counters_.buf_overrun)
    lineError_ = true;
  if (now.brk != counters_.brk) {
    lineError_ = true;
    lineBreak_ = true;
  }
  counters_ = now;
}

}  // namespace tv
