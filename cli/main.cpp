// tankvista-cli: identify, poll or send one command to a sensor, find the sensors on a line,
// save, compare and restore a sensor's settings, or serve every configured tank, without a
// display.

#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/options.h"
#include "tankvista_version.h"

namespace {

using namespace tv::cli;

int Dispatch(const Invocation& invocation, const Streams& s) {
  if (const auto* e = std::get_if<UsageError>(&invocation)) {
    s.err << "tankvista-cli: " << e->message << "\n\n" << UsageText(e->command);
    return kExitUsage;
  }
  if (const auto* h = std::get_if<HelpRequest>(&invocation)) {
    s.out << UsageText(h->command);
    return kExitOk;
  }
  if (const auto* o = std::get_if<IdentifyOptions>(&invocation)) return RunIdentify(*o, s);
  if (const auto* o = std::get_if<PollOptions>(&invocation)) return RunPoll(*o, s);
  if (const auto* o = std::get_if<ServeOptions>(&invocation)) return RunServe(*o, s);
  if (const auto* o = std::get_if<ScanCommandOptions>(&invocation)) return RunScan(*o, s);
  if (const auto* o = std::get_if<TankCommandOptions>(&invocation)) return RunTank(*o, s);
  if (const auto* o = std::get_if<SettingsOptions>(&invocation)) return RunSettings(*o, s);
  return RunSend(std::get<SendOptions>(invocation), s);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (| head) ends the run through the stream's state, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "tankvista-cli " TANKVISTA_VERSION "\n";
    return kExitOk;
  }
  const Streams streams{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
  try {
    return Dispatch(ParseCommandLine(args), streams);
  } catch (const std::exception& e) {
    std::cerr << "tankvista-cli: " << e.what() << std::endl;
    return 1;
  }
}
