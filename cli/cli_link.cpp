/*
 * Builds the command line's link and runs it: each polling address gets a device record and a tank
 * controller, and all of them share one scheduler, one command queue and one set of shared lines.
 * run drives that scheduler until quit, a stop signal or the time limit.
 */
#include "cli/cli_link.h"

#include "comm/channel_factory.h"
#include "comm/network_address.h"
#include "comm/port_resolver.h"

namespace tv::cli {
TDevice_Record CliDevice(const LinkOptions& options, int address, int tankId) {
  TDevice_Record d;
  d.TankID = tankId;
  // An empty HART-IP target means a serial line; a port name that parseComName cannot read gives
  // channel number 0.
  if (options.hartIp.empty()) {
    d.CommType = ctSerial_1200Baud;
    d.CommNumber = parseComName(options.port).value_or(0);
  } else {
    d.CommType = ctNetwork;
    const auto target = parseHartIpTarget(options.hartIp);
    // A target that does not parse keeps the raw text and TCP.
    d.IP_Address = target ? target->address : options.hartIp;
    d.Protocol = target ? target->protocol : kHartIpTcp;
  }
  d.PollingAddress = address < 0 ? options.address : address;
  d.Device_Enabled = true;
  return d;
}

CliLink::CliLink(const LinkOptions& options) : lines_(scheduler_) {
  // interrupted_ is never cleared, so any later run returns Interrupted at once.
  stopWatch_ = scheduler_.watchFd(signals_.fd(), [this] {
    signals_.drain();
    interrupted_ = true;
    scheduler_.quit();
  });
  const std::vector<int> addresses =
      options.addresses.empty() ? std::vector<int>{options.address} : options.addresses;
  for (const int address : addresses) {
    const int tankId = static_cast<int>(tanks_.size()) + 1;
    TankOptions tank;
    tank.fastPolling = options.fast;
    tank.lines = &lines_;
    tanks_.push_back(std::make_unique<TankController>(
        CliDevice(options, address, tankId), tankId, scheduler_, queue_,
        portNamePortFactory(options.port), std::move(tank)));
  }
}

CliLink::~CliLink() = default;

CliLink::End CliLink::run(std::int64_t timeoutMs) {
  if (interrupted_) return End::Interrupted;
  // Reset on each run, so a quit from an earlier run does not turn this one into Quit.
  quitRequested_ = false;
  if (timeoutMs < 0) {
    scheduler_.run();
  } else {
    scheduler_.runFor(timeoutMs);
  }
  if (interrupted_) return End::Interrupted;
  return quitRequested_ ? End::Quit : End::Timeout;
}

}  // namespace tv::cli
