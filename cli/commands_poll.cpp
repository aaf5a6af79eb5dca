#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/link_notes.h"
#include "cli/poll_record.h"
#include "cli/poll_tank.h"
#include "cli/status_log.h"
#include "publish/iso_time.h"
#include "trace/transaction_decoder.h"
#include "trace/transaction_tap.h"

namespace tv::cli {
namespace {

const std::string kNoResponse = "No Response";

// Where the records of every sensor polled go, and when the run is over: each sensor has printed
// N records, or nobody reads the output any more.
struct PollOutput {
  CliLink& link;
  const PollOptions& options;
  const Streams& s;
  StatusLog& log;
  std::unique_ptr<TankContents> contents;  // poll --tank
  std::size_t sensorsDone = 0;
  long printed = 0;

  void Print(const PollRecord& r) {
    log.endProgress();
    ++printed;
    switch (options.format) {
      case Format::Json:
        s.out << RecordJson(r) << std::endl;
        break;
      case Format::Csv:
        s.out << RecordCsv(r) << std::endl;
        break;
      case Format::Text:
        s.out << RecordText(r) << std::endl;
        break;
    }
    if (!s.out) link.quit();
  }
  void SensorDone() {
    if (++sensorsDone == link.tanks().size()) link.quit();
  }
};

// One tank controller driven exactly as a panel after Start Data Link, its readings printed;
// with several sensors polled each record names its address.
class SensorPoll {
 public:
  // `named`: several sensors are polled; `lineNotes`: this one says what the line says of itself
  // (every tank on the line hears it).
  SensorPoll(TankController& tank, PollOutput& out, std::string linkName, bool named,
             bool lineNotes)
      : tank_(tank),
        out_(out),
        notes_(out.log, std::move(linkName)),
        address_(named ? std::optional<int>(tank.Get_Device().PollingAddress) : std::nullopt) {
    Wire(lineNotes);
    // Beside the handlers above, which keep running first.
    if (out_.options.trace) {
      trace_ =
          std::make_unique<TransactionTap>(tank_, SystemWallClock(), [this](const Transaction& t) {
            out_.log.endProgress();
            out_.s.err << TraceLine(t, decoder_.Decode(t)) << std::endl;
          });
    }
  }

 private:
  void Wire(bool lineNotes) {
    TankController& t = tank_;
    // Carried over to the model when it replaces the generic session.
    t.Get_HART().On_Debug = [this](Msg_t, int, int command) {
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
    t.onLoadingCaption = [this](const std::string& c) { out_.log.caption(c); };
    t.onLoadingProgress = [this](int p) { out_.log.progress(p); };
    t.onLoadingVisible = [this](bool visible) {
      if (!visible) out_.log.endProgress();
    };
    t.onSensorType = [this](const std::string& text) {
      if (!text.empty()) Note(text);
    };
    t.onSensorReplaced = [this](const std::string& text) { Note(text); };
    t.onNewerVersionRequired = [this](const std::string& text) {
      Note(OneLine(text) + " Polling it with the generic HART commands.");
    };
    if (lineNotes)
      t.onStatusPanel = [this](int panel, const std::string& text) { notes_.status(panel, text); };
    t.onUncalibrated = [this] {
      Note(
          "the radar reports itself uncalibrated; polling it as it is (the command line "
          "writes no calibration)");
    };
  }

  // The model's identity read goes out as a second command 0: not a missed answer.
  void LastStatus(const std::string& text) {
    if (text == kNoResponse && answeredBefore_) return;
    if (text == lastNote_) return;
    lastNote_ = text;
    Note(text);
  }

  // With several sensors polled, each note names its sensor.
  void Note(const std::string& text) {
    out_.log.note(address_ ? "address " + std::to_string(*address_) + ": " + text : text);
  }

  // The sensor's start-up reads are done (or, for a sensor without a model, the polling pair
  // follows the identity at once).
  bool Steady() const {
    const TankController& t = tank_;
    return chosen_ && (t.Get_SensorType() == 0 || t.Get_Allow_Direct_Edit());
  }

  void Reply() {
    const int command = accepted_;
    accepted_ = -2;
    // Command 3 carries no level: the current and level columns wait for a command-2 reply.
    distanceRead_ = distanceRead_ || command == 1 || command == 3;
    currentRead_ = currentRead_ || command == 2;
    if ((command < 1 || command > 3) || !Steady()) return;
    PollRecord r = TakeRecord(tank_.Get_HART(), IsoTime(std::chrono::system_clock::now()),
                              distanceRead_, currentRead_);
    r.address = address_;
    if (out_.contents) out_.contents->Fill(r, SystemWallClock()());
    out_.Print(r);
    ++printed_;
    if (out_.options.count && printed_ == *out_.options.count) out_.SensorDone();
  }

  TankController& tank_;
  PollOutput& out_;
  LinkNotes notes_;
  std::optional<int> address_;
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

// Every sensor given, on the one line.
class PollRun {
 public:
  PollRun(CliLink& link, const PollOptions& o, const Streams& s,
          std::unique_ptr<TankContents> contents)
      : log_(s.err, s.errIsTerminal), out_{link, o, s, log_, std::move(contents)} {
    const bool named = link.tanks().size() > 1;
    for (const auto& tank : link.tanks())
      sensors_.push_back(
          std::make_unique<SensorPoll>(*tank, out_, LinkName(o.link), named, sensors_.empty()));
  }

  int Exec() {
    if (out_.options.format == Format::Csv)
      out_.s.out << CsvHeader(sensors_.size() > 1, out_.contents != nullptr) << std::endl;
    for (const auto& tank : out_.link.tanks())
      tank->Start_Communication();
    const CliLink::End end = out_.link.run();
    log_.endProgress();
    if (end == CliLink::End::Interrupted && out_.printed == 0) {
      out_.s.err << "tankvista-cli: interrupted before the first reading" << std::endl;
      return kExitNoReply;
    }
    return kExitOk;
  }

 private:
  StatusLog log_;
  PollOutput out_;
  std::vector<std::unique_ptr<SensorPoll>> sensors_;
};

}  // namespace

int RunPoll(const PollOptions& options, const Streams& s) {
  PollOptions o = options;
  std::unique_ptr<TankContents> contents;
  if (o.tank) {
    std::string error;
    const auto tank = LoadPolledTank(*o.tank, error);
    if (!tank) {
      s.err << "tankvista-cli: " << error << "\n";
      return kExitUsage;
    }
    TakeLine(*tank, o.link);
    contents = std::make_unique<TankContents>(*tank);
  }
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  return PollRun(*link, o, s, std::move(contents)).Exec();
}

}  // namespace tv::cli
