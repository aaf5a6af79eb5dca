#include "cli/cli_link.h"

#include "comm/channel_factory.h"
#include "comm/port_resolver.h"

namespace tv::cli {
namespace {

constexpr int kTankID = 1;

}  // namespace

TDevice_Record CliDevice(const LinkOptions& options) {
  TDevice_Record d;
  d.TankID = kTankID;
  if (options.hartIp.empty()) {
    d.CommType = ctSerial_1200Baud;
    d.CommNumber = parseComName(options.port).value_or(0);
  } else {
    d.CommType = ctNetwork;
    d.IP_Address = options.hartIp;
  }
  d.PollingAddress = options.address;
  d.Device_Enabled = true;
  return d;
}

CliLink::CliLink(const LinkOptions& options) {
  stopWatch_ = scheduler_.watchFd(signals_.fd(), [this] {
    signals_.drain();
    interrupted_ = true;
    scheduler_.quit();
  });
  TankOptions tank;
  tank.fastPolling = options.fast;
  tank_ = std::make_unique<TankController>(CliDevice(options), kTankID, scheduler_, queue_,
                                           portNamePortFactory(options.port), std::move(tank));
}

CliLink::~CliLink() = default;

CliLink::End CliLink::run(std::int64_t timeoutMs) {
  if (interrupted_) return End::Interrupted;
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
