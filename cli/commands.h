#pragma once

#include <memory>
#include <ostream>

#include "cli/cli_link.h"
#include "cli/options.h"

namespace tv::cli {

struct Streams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
};

// Each returns the program's exit status.
int RunIdentify(const IdentifyOptions& options, const Streams& s);
int RunPoll(const PollOptions& options, const Streams& s);
int RunSend(const SendOptions& options, const Streams& s);
int RunScan(const ScanCommandOptions& options, const Streams& s);
int RunServe(const ServeOptions& options, const Streams& s);
int RunTank(const TankCommandOptions& options, const Streams& s);
int RunSettings(const SettingsOptions& options, const Streams& s);

// The link on the port, or nothing after one line on the error stream saying why not.
std::unique_ptr<CliLink> OpenLink(const LinkOptions& options, std::ostream& err);
// "no reply from the sensor ..." or "interrupted ...", for the end of a wait.
void ReportNoReply(const LinkOptions& options, double timeoutS, CliLink::End end,
                   std::ostream& err);
std::int64_t Milliseconds(double seconds);

}  // namespace tv::cli
