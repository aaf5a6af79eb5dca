/*
 * Runs identify on the first tank and stops the loop at its first identity, then prints that
 * identity as text or JSON. If no identity arrives before the timeout or a stop signal, the
 * no-reply exit code is returned.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/identity_report.h"
#include "cli/link_notes.h"

namespace tv::cli {

int RunIdentify(const IdentifyOptions& o, const Streams& s) {
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  StatusLog log(s.err, s.errIsTerminal);
  LinkNotes notes(log, LinkName(o.link));
  link->tank().onStatusPanel = [&](int panel, const std::string& text) {
    notes.status(panel, text);
  };
  bool identified = false;
  // Quitting here keeps run from waiting out the whole timeout.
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
