/*
 * Blocks SIGINT and SIGTERM in the calling thread and receives them through a nonblocking
 * signalfd. The destructor closes that descriptor and restores the earlier mask.
 */
#include "cli/stop_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tv::cli {

StopSignals::StopSignals() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGINT);
  sigaddset(&set_, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &set_, &previous_) != 0)
    throw std::system_error(errno, std::generic_category(), "sigprocmask");
  fd_ = signalfd(-1, &set_, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    // The mask is restored before throwing, because no destructor runs for a constructor that
    // throws.
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    throw std::system_error(error, std::generic_category(), "signalfd");
  }
}

StopSignals::~StopSignals() {
  ::close(fd_);
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void StopSignals::drain() {
  signalfd_siginfo info{};
  // Reads until the nonblocking descriptor is empty, so several queued signals are cleared at
  // once.
  while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
}

}  // namespace tv::cli
