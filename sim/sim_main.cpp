// tankvista-sim: simulated sensors on one line behind a pseudo-terminal (and, when asked, a
// HART-IP gateway), until SIGINT, SIGTERM or SIGHUP.

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "event/poll_scheduler.h"
#include "sim/control_fifo.h"
#include "sim/hart_ip_gateway.h"
#include "sim/hart_ip_listener.h"
#include "sim/hart_ip_udp_listener.h"
#include "sim/multidrop.h"
#include "sim/pty_endpoint.h"
#include "sim/sim_options.h"
#include "sim/trace_format.h"
#include "tankvista_version.h"

namespace {

using namespace tv;
using namespace tv::sim;

// Exit status for a command-line error, printed with the usage text.
constexpr int kUsageExit = 2;
// Turnaround used when the line runs at 1200 baud.
constexpr int kBaudTurnaroundMs = 30;
// How often a free port is looked for that is free for UDP as well as TCP.
constexpr int kFreePortAttempts = 20;

// SIGINT, SIGTERM and SIGHUP (the terminal went away) arrive as readable data on a descriptor
// the loop watches, so every one of them ends the program cleanly.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGHUP);
    // The signals are blocked so that they skip their default action and only appear as data on
    // the signalfd.
    if (sigprocmask(SIG_BLOCK, &set_, nullptr) != 0)
      throw std::system_error(errno, std::generic_category(), "sigprocmask");
    fd_ = signalfd(-1, &set_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
  }
  ~StopSignals() { ::close(fd_); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int fd() const { return fd_; }
  void drain() {
    signalfd_siginfo info{};
    // Reads every pending signal record so the descriptor stops being readable; the nonblocking
    // read ends the loop.
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
  }

 private:
  sigset_t set_{};
  int fd_ = -1;
};

// The --link symlink, removed again on the way out.
class Link {
 public:
  Link(std::filesystem::path path, const std::string& target) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path());
    const auto st = fs::symlink_status(path_);
    // A real file at the path is never replaced, but an older symlink is.
    if (fs::exists(st) && !fs::is_symlink(st))
      throw std::runtime_error(path_.string() + " exists and is not a symlink");
    if (fs::is_symlink(st)) fs::remove(path_);
    fs::create_symlink(target, path_);
  }
  ~Link() {
    std::error_code ignored;
    // Errors are ignored so the destructor cannot throw.
    std::filesystem::remove(path_, ignored);
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

 private:
  std::filesystem::path path_;
};

void traceTo(std::ostream& out, const SimulatedSensor& sensor, std::int64_t now,
             const Request& request, const wire::Bytes* reply) {
  // Whole milliseconds as seconds with three decimals, right-aligned in ten places.
  const std::int64_t ms = now - sensor.startMs();
  // Adding 1000 keeps the leading zeros of the milliseconds: 12005 ms becomes "12.005", which is
  // then padded to ten places.
  std::string stamp = std::to_string(ms / 1000) + "." + std::to_string(1000 + ms % 1000).substr(1);
  if (stamp.size() < 10) stamp.insert(0, 10 - stamp.size(), ' ');
  out << stamp << " rx " << hex(request.raw) << "   cmd " << int{request.command};
  if (const auto name = commandName(request.command); !name.empty()) out << " (" << name << ")";
  if (!request.checksumOk) out << " [checksum error]";
  // The reply line is indented by the width of the timestamp so rx and tx line up.
  out << '\n' << std::string(10, ' ') << " tx " << (reply ? hex(*reply) : "(no reply)") << '\n';
  out.flush();
}

int serve(const SimOptions& options) {
  StopSignals signals;
  ::signal(SIGPIPE, SIG_IGN);
  PollScheduler scheduler;
  Multidrop line(lineOf(options), scheduler.nowMs());
  const LineTiming timing = options.baudTiming
                                ? LineTiming{1200, kBaudTurnaroundMs, options.requestTiming}
                                : LineTiming{0, 0};
  PtyEndpoint pty(scheduler, line, timing);
  if (options.verbose) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      SimulatedSensor& sensor = line.sensor(i);
      // The lambda captures sensor by reference; the Multidrop owns that sensor for the whole run.
      sensor.onTrace = [&](const Request& request, const wire::Bytes* reply) {
        traceTo(std::cerr, sensor, scheduler.nowMs(), request, reply);
      };
    }
  }
  std::unique_ptr<Link> link;
  // The link is made after the pty exists, so it points at a real slave path.
  if (options.link) link = std::make_unique<Link>(*options.link, pty.slavePath());
  std::unique_ptr<ControlFifo> control;
  if (options.control) {
    control =
        std::make_unique<ControlFifo>(scheduler, *options.control, [&](const std::string& text) {
          for (std::size_t i = 0; i < line.size(); ++i) {
            // The command goes to each sensor in turn; on the first error it is reported and later
            // sensors are not tried.
            if (const auto error = runControlCommand(line.sensor(i), text, scheduler.nowMs())) {
              std::cerr << "tankvista-sim: " << *error << '\n';
              break;
            }
          }
        });
  }
  GatewayConfig gatewayConfig;
  gatewayConfig.line = timing;
  // The gateway drives the same line as the pty, with the same timing.
  HartIpGateway gateway(scheduler, line, gatewayConfig);
  if (options.verbose)
    gateway.onTrace = [](const std::string& text) { std::cerr << text << std::endl; };
  std::unique_ptr<HartIpListener> hartIp;
  std::unique_ptr<HartIpUdpListener> hartIpUdp;
  const auto hartIpAt = options.hartIp ? hartIpAddress(*options.hartIp) : std::nullopt;
  // TCP and UDP on one port: a free one, when asked for, must be free for both.
  for (int attempt = 0; hartIpAt && !hartIpUdp; ++attempt) {
    // Replacing hartIp destroys the previous TCP listener and releases its port.
    hartIp = std::make_unique<HartIpListener>(scheduler, gateway, hartIpAt->host, hartIpAt->port);
    try {
      hartIpUdp =
          std::make_unique<HartIpUdpListener>(scheduler, gateway, hartIpAt->host, hartIp->port());
    } catch (const std::system_error&) {
      if (hartIpAt->port != 0 || attempt >= kFreePortAttempts) throw;
    }
  }
  // The slave path is printed first on stdout so a caller can read it to learn which port to open.
  std::cout << pty.slavePath() << std::endl;
  if (hartIp) std::cout << "HART-IP " << hartIpAt->host << ":" << hartIp->port() << std::endl;
  // The watch lasts only while stop is in scope, which covers the whole run.
  auto stop = scheduler.watchFd(signals.fd(), [&] {
    signals.drain();
    scheduler.quit();
  });
  // Runs until a stop signal quits the loop; the destructors then close the listeners, pty and
  // link in reverse order.
  scheduler.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is left out of the arguments.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parseSimOptions(args);
  if (auto* error = std::get_if<OptionError>(&parsed)) {
    std::cerr << "tankvista-sim: " << error->message << "\n\n" << usageText();
    return kUsageExit;
  }
  const auto& options = std::get<SimOptions>(parsed);
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (options.version) {
    std::cout << "tankvista-sim " TANKVISTA_VERSION "\n";
    return 0;
  }
  try {
    // Setup failures, such as no pseudo-terminal or a port in use, end with status 1 and the
    // message.
    return serve(options);
  } catch (const std::exception& e) {
    std::cerr << "tankvista-sim: " << e.what() << '\n';
    return 1;
  }
}
