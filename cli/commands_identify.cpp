#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/identity_report.h"

namespace tv::cli {

int RunIdentify(const IdentifyOptions& o, const Streams& s) {
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  bool identified = false;
  link->tank().onIdentity = [&] {
    identified = true;
    link->quit();
  };
  link->tank().Start_Communication();
  const CliLink::End end = link->run(Milliseconds(o.timeoutS));
  if (!identified) {
    ReportNoReply(o.link, o.timeoutS, end, s.err);
    return kExitNoReply;
  }
  const IdentityReport report = TakeIdentity(link->hart());
  s.out << (o.json ? IdentityJson(report) + "\n" : IdentityText(report)) << std::flush;
  return kExitOk;
}

}  // namespace tv::cli
