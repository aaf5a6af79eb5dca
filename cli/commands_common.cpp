/*
 * Steps the commands share: opening the link with a one-line error in place of an exception, the
 * message for a wait that ended without a reply, and seconds converted to whole milliseconds.
 */
#include <cmath>

#include "cli/commands.h"
#include "comm/network_address.h"
#include "comm/serial_port.h"
#include "hart/number_format.h"

namespace tv::cli {

std::unique_ptr<CliLink> OpenLink(const LinkOptions& options, std::ostream& err) {
  try {
    return std::make_unique<CliLink>(options);
  } catch (const SerialPortError& e) {
    err << "tankvista-cli: cannot open " << options.port << ": " << e.what() << std::endl;
    return nullptr;
  } catch (const NetworkAddressError& e) {
    err << "tankvista-cli: " << e.what() << std::endl;
    return nullptr;
  }
}

void ReportNoReply(const LinkOptions& options, double timeoutS, CliLink::End end,
                   std::ostream& err) {
  if (end == CliLink::End::Interrupted) {
    err << "tankvista-cli: interrupted before the sensor replied" << std::endl;
    return;
  }
  err << "tankvista-cli: no reply from the sensor at polling address " << options.address << " on "
      << LinkName(options) << " within " << FormatNumber(timeoutS) << " s" << std::endl;
}

std::int64_t Milliseconds(double seconds) {
  // Rounds to the nearest millisecond: 2.5 s gives 2500, and 0.0004 s gives 0.
  return std::llround(seconds * 1000.0);
}

}  // namespace tv::cli
