/*
 * Scans a range of HART polling addresses on one serial or HART-IP link and prints each sensor
 * that answers, as a table row or as a JSON line. ScanRun opens the channel and waits for a
 * HART-IP session when one is configured. It then runs a SensorScan on a PollScheduler, whose loop
 * ends when the scan finishes or a stop signal arrives. Progress and notes go to the error stream
 * through StatusLog, and results go to the output stream. The exit status separates an interrupt
 * (1), a port that could not be used, no answer at all, and at least one sensor found.
 */
#include "cli/cli_link.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/link_notes.h"
#include "cli/scan_report.h"
#include "cli/status_log.h"
#include "comm/channel_factory.h"
#include "comm/network_address.h"
#include "event/poll_scheduler.h"
#include "tank/sensor_scan.h"

namespace tv::cli {
namespace {

// How long a HART-IP server may take to open its session before the scan gives up.
constexpr int kSessionWaitMs = 10'000;

class ScanRun {
 public:
  ScanRun(const ScanCommandOptions& o, const Streams& s)
      : options_(o), s_(s), log_(s.err, s.errIsTerminal), notes_(log_, LinkName(o.link)) {}

  int Exec() {
    // Open has already noted why the channel could not be created or opened.
    if (!Open()) return kExitPort;
    SensorScan scan(scheduler_, *channel_, ScanOptions{options_.first, options_.last});
    // Kept so the callbacks, the stop-signal handler among them, can reach the scan on this stack
    // frame; it stays valid until Exec returns.
    scan_ = &scan;
    // index counts from zero, so it is shown one higher than its value.
    scan.onAddress = [this](int address, int index) {
      log_.step("Scanning polling address " + std::to_string(address) + " (" +
                std::to_string(index + 1) + " of " + std::to_string(scan_->count()) + ")");
    };
    scan.onFound = [this](const ScanFound& found) { Print(found); };
    scan.onDone = [this](bool) { scheduler_.quit(); };
    // The returned watch is held in stop for the rest of Exec. An interrupt cancels the scan and
    // ends the loop. It is registered before WaitForLine, so it can also end the session wait.
    auto stop = scheduler_.watchFd(signals_.fd(), [this] {
      signals_.drain();
      interrupted_ = true;
      scan_->cancel();
      scheduler_.quit();
    });
    // An interrupt or a session timeout during the wait also ends here, with the port exit status.
    if (!WaitForLine()) return kExitPort;
    scan.start();
    scheduler_.run();
    // Closes any progress line left open by the last step before the summary notes.
    log_.endProgress();
    // For first 1 and last 15 this reads 1..15.
    const std::string range = std::to_string(options_.first) + ".." + std::to_string(options_.last);
    if (interrupted_) {
      log_.note("interrupted after " + std::to_string(scan.asked()) + " of " +
                std::to_string(scan.count()) + " addresses");
      // An interrupt takes precedence over any sensors already found and printed.
      return 1;
    }
    if (scan.found().empty()) {
      log_.note("no sensor answered at polling addresses " + range + " on " +
                LinkName(options_.link));
      return kExitNoReply;
    }
    log_.note(std::to_string(scan.found().size()) + " sensor" +
              (scan.found().size() == 1 ? "" : "s") + " at polling addresses " + range);
    return kExitOk;
  }

 private:
  bool Open() {
    try {
      // Serial-port and address errors thrown while creating or opening the channel become one
      // note and a false result.
      channel_ = Create_Channel(CliDevice(options_.link), scheduler_,
                                portNamePortFactory(options_.link.port));
      channel_->OnStatusUpdate = [this](int panel, const std::string& text) {
        notes_.status(panel, text);
      };
      // OnLineReady only ends the current loop pass; WaitForLine reads lineUp_ to learn why the
      // loop stopped.
      channel_->OnLineReady = [this] {
        lineUp_ = true;
        scheduler_.quit();
      };
      channel_->Open();
    } catch (const SerialPortError& e) {
      log_.note("cannot open " + options_.link.port + ": " + e.what());
      return false;
    } catch (const NetworkAddressError& e) {
      log_.note(e.what());
      return false;
    }
    return true;
  }

  // A serial port is ready once open; a HART-IP server once its session is.
  bool WaitForLine() {
    // An empty HART-IP host means a serial link, which needs no session wait.
    if (options_.link.hartIp.empty()) return true;
    bool timedOut = false;
    auto timeout = scheduler_.createTimer();
    timeout->setInterval(kSessionWaitMs);
    timeout->setOnTimer([&] {
      timedOut = true;
      scheduler_.quit();
    });
    timeout->setEnabled(true);
    // Passes that end for other reasons run again until one of the three flags is set; the
    // one-shot timer ends the wait after ten seconds.
    while (!lineUp_ && !interrupted_ && !timedOut)
      scheduler_.runFor(kSessionWaitMs);
    // A session opened again later must not end the scan's loop.
    channel_->OnLineReady = nullptr;
    if (lineUp_) return true;
    // An interrupt returns without a note, since the stop itself explains the outcome.
    if (!interrupted_)
      log_.note("no HART-IP session with " + options_.link.hartIp + " within " +
                std::to_string(kSessionWaitMs / 1000) + " s");
    return false;
  }

  void Print(const ScanFound& found) {
    // Ends the progress line first so a result never shares a line with it.
    log_.endProgress();
    if (options_.json) {
      // In JSON mode each sensor is one line and no header is written.
      s_.out << ScanJson(found) << std::endl;
      return;
    }
    // The header appears once, just before the first text row, so a scan that finds nothing prints
    // no table.
    if (!headerShown_) s_.out << ScanHeader() << '\n';
    headerShown_ = true;
    s_.out << ScanRow(found) << std::endl;
  }

  const ScanCommandOptions& options_;
  const Streams& s_;
  StatusLog log_;
  LinkNotes notes_;
  StopSignals signals_;
  PollScheduler scheduler_;
  std::unique_ptr<TCommunication_Base> channel_;
  // Non-owning; set in Exec to the scan on its frame.
  SensorScan* scan_ = nullptr;
  bool lineUp_ = false;
  bool interrupted_ = false;
  bool headerShown_ = false;
};

}  // namespace

int RunScan(const ScanCommandOptions& o, const Streams& s) {
  return ScanRun(o, s).Exec();
}

}  // namespace tv::cli
