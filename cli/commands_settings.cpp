/*
 * Implements the settings actions: backup, compare, restore and report of a sensor's
 * configuration. SettingsLink brings a link to the state a snapshot needs. It waits for identity
 * and a long address, pauses polling and runs a SettingsReader, and then turns the sensor's values
 * into a SettingsSnapshot. Backup writes the snapshot as JSON, and Compare diffs a file against a
 * second file or the live sensor. Restore writes a file's settings back through SettingsRestore,
 * and Report renders an HTML page. Input files are read before any link opens, and output files
 * are written through a temporary file and a rename.
 */
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/link_notes.h"
#include "cli/poll_tank.h"
#include "cli/status_log.h"
#include "publish/iso_time.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "settings/settings_report.h"
#include "settings/settings_restore.h"
#include "tankvista_version.h"

namespace tv::cli {
namespace {

// A request unanswered this long: the sensor has stopped answering.
constexpr int kGiveUpMs = 10000;

// The sensor as a snapshot reads it: identified, its model's start-up reads done, polling
// paused, and the settings start-up does not bring read as their dialogs read them.
class SettingsLink {
 public:
  SettingsLink(CliLink& link, const SettingsOptions& o, const Streams& s,
               const TTank_Record* tank = nullptr)
      : link_(link),
        o_(o),
        s_(s),
        tank_(tank),
        log_(s.err, s.errIsTerminal),
        notes_(log_, LinkName(o.link)) {}

  // kExitOk, or the exit status after one line on the error stream saying why not.
  int Load() {
    TankController& t = link_.tank();
    t.onStatusPanel = [this](int panel, const std::string& text) { notes_.status(panel, text); };
    // The model addresses the sensor by the long address its own identity read gives it.
    bool chosen = false;
    bool ready = false;
    // Runs on either event; both conditions must hold, and ready prevents a second quit.
    const auto check = [&] {
      if (!chosen || ready || !link_.hart().Get_Long_Address_Set()) return;
      ready = true;
      link_.quit();
    };
    t.onSessionChosen = [&] {
      chosen = true;
      check();
    };
    // A copy of check, still bound by reference to chosen and ready on this frame.
    t.onIdentity = check;
    t.Start_Communication();
    const CliLink::End end = link_.run(Milliseconds(o_.timeoutS));
    // The callbacks refer to locals of Load, so they are cleared before it returns.
    t.onSessionChosen = nullptr;
    t.onIdentity = nullptr;
    if (!ready) {
      ReportNoReply(o_.link, o_.timeoutS, end, s_.err);
      return kExitNoReply;
    }
    // Polling paused from here, as around a dialog: the reads go out one after the other.
    t.Pause_Communication(true);
    log_.step("Reading the sensor's settings");
    std::string problem;
    bool read = false;
    // The reader gives up on a request unanswered for kGiveUpMs, so the run below needs no timeout
    // of its own.
    SettingsReader reader(link_.hart(), link_.scheduler(), kGiveUpMs);
    // The callback may run before Run returns, and read records that so the loop is entered only
    // when still needed. An empty problem means every read succeeded.
    reader.Run(false, [&](const std::string& p) {
      problem = p;
      read = true;
      link_.quit();
    });
    // The callback's quit ends this run.
    if (!read) link_.run();
    if (!problem.empty()) {
      s_.err << "tankvista-cli: " << problem << " from the sensor on " << LinkName(o_.link)
             << std::endl;
      return kExitNoReply;
    }
    return kExitOk;
  }

  SettingsSnapshot Snapshot() {
    SettingsSnapshot snapshot = TakeSnapshot(link_.hart());
    snapshot.time = IsoTime(std::chrono::system_clock::now());
    // Adjacent string literals are joined at compile time with the version text.
    snapshot.program = "tankvista " TANKVISTA_VERSION;
    // Only --tank supplies a name; otherwise the snapshot has none.
    if (tank_ != nullptr) snapshot.tank = tank_->Name;
    return snapshot;
  }

 private:
  CliLink& link_;
  const SettingsOptions& o_;
  const Streams& s_;
  const TTank_Record* tank_;  // --tank: the configured tank, else none
  StatusLog log_;
  LinkNotes notes_;
};

// Written whole or not at all: into a file beside it, then renamed over it.
bool WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
  // report.html, for example, is first written as report.html.part.
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the check catches write errors that would otherwise surface only at close.
    out.flush();
    if (!out) {
      err << "tankvista-cli: cannot write " << path << std::endl;
      std::remove(part.c_str());
      return false;
    }
  }
  // The target file is untouched until this rename. On failure the partial file is removed and the
  // old file stays.
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    err << "tankvista-cli: cannot write " << path << std::endl;
    std::remove(part.c_str());
    return false;
  }
  return true;
}

std::optional<SettingsSnapshot> ReadFile(const std::string& path, std::ostream& err) {
  try {
    // A file that cannot be read or parsed becomes one error line and no snapshot.
    return ReadSettingsFile(path);
  } catch (const SettingsFileError& e) {
    err << "tankvista-cli: " << e.what() << std::endl;
    return std::nullopt;
  }
}

int Backup(const SettingsOptions& o, const Streams& s, const TTank_Record* tank) {
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  SettingsLink sensor(*link, o, s, tank);
  if (const int status = sensor.Load(); status != kExitOk) return status;
  const std::string json = SettingsJson(sensor.Snapshot());
  // Without --output the JSON goes to standard output.
  if (o.output.empty()) {
    s.out << json << std::flush;
    return kExitOk;
  }
  return WriteFile(o.output, json, s.err) ? kExitOk : kExitFile;
}

int Compare(const SettingsOptions& o, const Streams& s) {
  // files[0] must exist; a second entry compares against that file instead of the live sensor.
  const auto file = ReadFile(o.files[0], s.err);
  if (!file) return kExitFile;
  std::vector<CompareRow> rows;
  if (o.files.size() == 2) {
    const auto second = ReadFile(o.files[1], s.err);
    if (!second) return kExitFile;
    rows = CompareSnapshots(*file, *second);
    s.out << CompareText(rows, o.files[1]) << std::flush;
  } else {
    auto link = OpenLink(o.link, s.err);
    if (!link) return kExitPort;
    SettingsLink sensor(*link, o, s);
    if (const int status = sensor.Load(); status != kExitOk) return status;
    rows = CompareSnapshots(*file, sensor.Snapshot());
    s.out << CompareText(rows, "sensor") << std::flush;
  }
  // Any differing row gives kExitDiffers.
  return AllSame(rows) ? kExitOk : kExitDiffers;
}

int Restore(const SettingsOptions& o, const Streams& s) {
  // The file is read before the port opens, so a bad file never opens a link.
  const auto file = ReadFile(o.files[0], s.err);
  if (!file) return kExitFile;
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  SettingsLink sensor(*link, o, s);
  if (const int status = sensor.Load(); status != kExitOk) return status;
  // A file from another sensor family is refused before any write.
  if (const std::string why = OtherFamily(*file, sensor.Snapshot()); !why.empty()) {
    s.err << "tankvista-cli: " << why << std::endl;
    return kExitDiffers;
  }
  RestoreOptions options;
  options.dryRun = o.dryRun;
  options.includeAddress = o.includeAddress;
  options.giveUpMs = kGiveUpMs;
  SettingsRestore restore(link->hart(), link->scheduler(), *file, options);
  bool finished = false;
  // Run may finish before it returns; finished then skips the loop.
  restore.Run([&] {
    finished = true;
    link->quit();
  });
  if (!finished) link->run();
  bool stopped = false;
  for (const RestoreLine& l : restore.Lines()) {
    s.out << l.what << ": " << SettingsRestore::ResultText(l.result)
          << (l.detail.empty() ? "" : ": " + l.detail) << "\n";
    // One unanswered write marks the whole restore as stopped, and the lines after it were not
    // sent.
    stopped = stopped || l.result == RestoreResult::NoAnswer;
  }
  if (restore.Lines().empty()) s.out << "nothing to write: the sensor has the file's settings\n";
  s.out << std::flush;
  if (stopped) {
    s.err << "tankvista-cli: the sensor stopped answering; the writes listed as not written "
             "were not sent"
          << std::endl;
    return kExitNoReply;
  }
  // Otherwise Complete decides between success and kExitDiffers.
  return restore.Complete() ? kExitOk : kExitDiffers;
}

int Report(const SettingsOptions& o, const Streams& s, const TTank_Record* tank) {
  std::optional<SettingsSnapshot> against;
  if (!o.compareFile.empty()) {
    // The comparison file is read before the link opens.
    against = ReadFile(o.compareFile, s.err);
    if (!against) return kExitFile;
  }
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  SettingsLink sensor(*link, o, s, tank);
  if (const int status = sensor.Load(); status != kExitOk) return status;
  ReportInput in;
  in.snapshot = sensor.Snapshot();
  if (tank != nullptr) in.tankDetails = TankDetails(*tank);
  in.readings = LastReadings(link->hart());
  if (against) {
    in.compare = CompareSnapshots(*against, in.snapshot);
    in.compareFile = o.compareFile;
  }
  // The report always goes to o.output, through the same part-and-rename write.
  return WriteFile(o.output, ReportHtml(in), s.err) ? kExitOk : kExitFile;
}

}  // namespace

int RunSettings(const SettingsOptions& options, const Streams& s) {
  // A copy is needed because --tank replaces the link options with the tank's own line through
  // TakeLine.
  SettingsOptions o = options;
  std::optional<PolledTank> tank;
  if (o.tank) {
    std::string error;
    tank = LoadPolledTank(*o.tank, error);
    if (!tank) {
      s.err << "tankvista-cli: " << error << "\n";
      return kExitUsage;
    }
    TakeLine(*tank, o.link);
  }
  // Points into tank, which lives until this function returns.
  const TTank_Record* record = tank ? &tank->tank : nullptr;
  if (o.action == "backup") return Backup(o, s, record);
  if (o.action == "compare") return Compare(o, s);
  if (o.action == "restore") return Restore(o, s);
  // Any other action produces a report.
  return Report(o, s, record);
}

}  // namespace tv::cli
