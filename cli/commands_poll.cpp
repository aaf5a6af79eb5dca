#include <chrono>
#include <memory>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/link_notes.h"
#include "cli/poll_record.h"
#include "cli/status_log.h"
#include "publish/iso_time.h"
#include "trace/transaction_decoder.h"
#include "trace/transaction_tap.h"

namespace tv::cli {
namespace {

const std::string kNoResponse = "No Response";

// The tank controller driven exactly as a panel after Start Data Link, its readings printed.
class PollRun {
 public:
  PollRun(CliLink& link, const PollOptions& o, const Streams& s)
      : link_(link),
        options_(o),
        s_(s),
        log_(s.err, s.errIsTerminal),
        notes_(log_, LinkName(o.link)) {
    Wire();
    // Beside the handlers above, which keep running first.
    if (options_.trace) {
      trace_ = std::make_unique<TransactionTap>(
          link_.tank(), SystemWallClock(), [this](const Transaction& t) {
            log_.endProgress();
            s_.err << TraceLine(t, decoder_.Decode(t)) << std::endl;
          });
    }
  }

  int Exec() {
    if (options_.format == Format::Csv) s_.out << CsvHeader() << std::endl;
    link_.tank().Start_Communication();
    link_.run();
    log_.endProgress();
    return kExitOk;
  }

 private:
  void Wire() {
    TankController& t = link_.tank();
    // Carried over to the model when it replaces the generic session.
    link_.hart().On_Debug = [this](Msg_t, int, int command) {
      accepted_ = command;
      answered_ = true;
      lastNote_.clear();
    };
    t.onSessionChosen = [this] { chosen_ = true; };
    t.onReplyShown = [this] { Reply(); };
    t.onSendLamp = [this] {
      answeredBefore_ = answered_;
      answered_ = false;
    };
    t.onLastStatus = [this](const std::string& text) { LastStatus(text); };
    t.onLoadingCaption = [this](const std::string& c) { log_.caption(c); };
    t.onLoadingProgress = [this](int p) { log_.progress(p); };
    t.onLoadingVisible = [this](bool visible) {
      if (!visible) log_.endProgress();
    };
    t.onSensorType = [this](const std::string& text) {
      if (!text.empty()) log_.note(text);
    };
    t.onNewerVersionRequired = [this](const std::string& text) {
      log_.note(OneLine(text) + " Polling it with the generic HART commands.");
    };
    t.onStatusPanel = [this](int panel, const std::string& text) { notes_.status(panel, text); };
    t.onUncalibrated = [this] {
      log_.note(
          "the radar reports itself uncalibrated; polling it as it is (the command line "
          "writes no calibration)");
    };
  }

  // The model's identity read goes out as a second command 0: not a missed answer.
  void LastStatus(const std::string& text) {
    if (text == kNoResponse && answeredBefore_) return;
    if (text == lastNote_) return;
    lastNote_ = text;
    log_.note(text);
  }

  // The sensor's start-up reads are done (or, for a sensor without a model, the polling pair
  // follows the identity at once).
  bool Steady() const {
    const TankController& t = link_.tank();
    return chosen_ && (t.Get_SensorType() == 0 || t.Get_Allow_Direct_Edit());
  }

  void Reply() {
    const int command = accepted_;
    accepted_ = -2;
    // Command 3 carries no level: the current and level columns wait for a command-2 reply.
    distanceRead_ = distanceRead_ || command == 1 || command == 3;
    currentRead_ = currentRead_ || command == 2;
    if ((command < 1 || command > 3) || !Steady()) return;
    const PollRecord r = TakeRecord(link_.hart(), IsoTime(std::chrono::system_clock::now()),
                                    distanceRead_, currentRead_);
    log_.endProgress();
    switch (options_.format) {
      case Format::Json:
        s_.out << RecordJson(r) << std::endl;
        break;
      case Format::Csv:
        s_.out << RecordCsv(r) << std::endl;
        break;
      case Format::Text:
        s_.out << RecordText(r) << std::endl;
        break;
    }
    ++printed_;
    // Done, or nobody reads the output any more.
    if ((options_.count && printed_ >= *options_.count) || !s_.out) link_.quit();
  }

  CliLink& link_;
  const PollOptions& options_;
  const Streams& s_;
  StatusLog log_;
  LinkNotes notes_;
  bool chosen_ = false;
  int accepted_ = -2;  // the command of the reply being shown; -2: none accepted
  bool answered_ = true;
  bool answeredBefore_ = true;
  std::string lastNote_;
  bool distanceRead_ = false;
  bool currentRead_ = false;
  long printed_ = 0;
  TransactionDecoder decoder_;
  std::unique_ptr<TransactionTap> trace_;
};

}  // namespace

int RunPoll(const PollOptions& o, const Streams& s) {
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  return PollRun(*link, o, s).Exec();
}

}  // namespace tv::cli
