/*
 * Sends one HART command named on the command line to a sensor and prints the answer. SendRun
 * first lets the tank controller identify the sensor and choose its model, and ends that first
 * loop once the long address is known. It then pauses polling and sends the command, resending it
 * every second until a reply arrives that is neither busy nor a delayed response. The HART debug
 * hook marks a reply as belonging to the command, and the controller's reply-shown event decides
 * whether that reply is final. The answer goes to the output stream as text or JSON, and failures
 * go to the error stream with distinct exit statuses.
 */
#include <cstdio>

#include "cli/commands.h"
#include "cli/device_fields.h"
#include "cli/exit_codes.h"
#include "cli/link_notes.h"
#include "hart/model_choice.h"
#include "publish/json.h"

namespace tv::cli {
namespace {

// Interval between resends while the sensor has not yet given a final answer.
constexpr int kResendMs = 1000;

// Identify, load the model, then one command sent directly (as a dialog does, with polling
// paused) until the sensor answers it.
class SendRun {
 public:
  SendRun(CliLink& link, const SendOptions& o, const Streams& s)
      : link_(link),
        options_(o),
        s_(s),
        log_(s.err, s.errIsTerminal),
        notes_(log_, LinkName(o.link)) {}

  int Exec() {
    Wire();
    link_.tank().Start_Communication();
    // Ends early when CheckReady calls quit, or else at the timeout; end tells ReportNoReply which
    // one happened.
    CliLink::End end = link_.run(Milliseconds(options_.timeoutS));
    if (!ready_) {
      ReportNoReply(options_.link, options_.timeoutS, end, s_.err);
      return kExitNoReply;
    }
    // Polling is paused so that only this command's requests and replies are on the line.
    link_.tank().Pause_Communication(true);
    sending_ = true;
    Send();
    // A command that is not completed right after the first send is reported as having no request
    // layout for this model, and nothing went out.
    if (!link_.hart().Get_Cmd_Completed()) {
      s_.err << "tankvista-cli: command " << options_.command
             << " has no request layout for this sensor ("
             << ModelName(ChooseModel(link_.hart()).model) << "); nothing was sent" << std::endl;
      return kExitUsage;
    }
    // The timer lives until Exec returns and keeps firing; once done_ is set, Send does nothing.
    auto resend = link_.scheduler().createTimer();
    resend->setInterval(kResendMs);
    resend->setOnTimer([this] { Send(); });
    resend->setEnabled(true);
    end = link_.run(Milliseconds(options_.timeoutS));
    if (!done_) {
      // A sensor still busy at the deadline gets its own message; every other case, no reply at
      // all included, uses the shared no-reply report.
      if (busy_ && end == CliLink::End::Timeout) {
        s_.err << "tankvista-cli: the sensor was still busy with command " << options_.command
               << " after " << options_.timeoutS << " s" << std::endl;
      } else {
        ReportNoReply(options_.link, options_.timeoutS, end, s_.err);
      }
      return kExitNoReply;
    }
    Print();
    return kExitOk;
  }

 private:
  void Wire() {
    TankController& t = link_.tank();
    link_.hart().On_Debug = [this](Msg_t, int, int command) {
      // Only debug events after sending has started count, for this command or for -1. replied_
      // gates Answered, so replies shown for other traffic are ignored.
      if (sending_ && (command == options_.command || command == -1)) replied_ = true;
    };
    // Session choice and identity can arrive in either order, so both call CheckReady.
    t.onSessionChosen = [this] {
      chosen_ = true;
      CheckReady();
    };
    t.onIdentity = [this] { CheckReady(); };
    t.onReplyShown = [this] { Answered(); };
    t.onStatusPanel = [this](int panel, const std::string& text) { notes_.status(panel, text); };
  }

  // A model addresses the sensor by the long address its own identity read gives it.
  void CheckReady() {
    // The ready_ test makes quit happen only once, even when both events fire after the address is
    // set.
    if (!chosen_ || ready_ || !link_.hart().Get_Long_Address_Set()) return;
    ready_ = true;
    link_.quit();
  }

  void Send() {
    if (done_) return;
    // Without --date, every send, resends included, carries the current time.
    const TDateTime date = options_.date.value_or(SystemNow());
    link_.hart().SendCommand_byValue(static_cast<std::uint8_t>(options_.command), options_.text,
                                     options_.text2, date, options_.byteOrInt, options_.floatH,
                                     options_.floatL);
  }

  // Busy or a delayed response: the request goes out again at the next second.
  void Answered() {
    if (!sending_ || !replied_) return;
    // Cleared so that the next shown reply must again be marked by On_Debug.
    replied_ = false;
    const THART_Base& h = link_.hart();
    // A busy or delayed answer leaves done_ false, and the resend timer repeats the request. busy_
    // keeps the last state for the timeout message.
    busy_ = h.Get_Busy() || h.Get_DelayResponce();
    if (busy_) return;
    done_ = true;
    link_.quit();
  }

  void Print() {
    THART_Base& h = link_.hart();
    const auto fields = DeviceFields(h);
    if (options_.json) {
      // JSON mode prints one object with the command, the status text, the error flag and the
      // decoded fields.
      s_.out << JsonObject()
                    .add("command", options_.command)
                    .add("Status", h.Get_StatusString())
                    .add("FStatusError", h.Get_Status_Error())
                    .addRaw("record", FieldsJson(fields))
                    .str()
             << std::endl;
      return;
    }
    s_.out << "Status: " << h.Get_StatusString() << "\n"
           << "FStatusError: " << (h.Get_Status_Error() ? "true" : "false") << "\n";
    for (const auto& field : fields) {
      char name[40];
      // Left-aligns the field name in 32 columns, so "Status" is followed by 26 spaces. The
      // 40-byte buffer cuts any name longer than 39 characters.
      std::snprintf(name, sizeof name, "%-32s", field.name.c_str());
      s_.out << name << " = " << FieldText(field.value) << "\n";
    }
    s_.out << std::flush;
  }

  CliLink& link_;
  const SendOptions& options_;
  const Streams& s_;
  StatusLog log_;
  LinkNotes notes_;
  bool chosen_ = false;
  bool ready_ = false;
  bool sending_ = false;
  bool replied_ = false;
  bool busy_ = false;
  bool done_ = false;
};

}  // namespace

int RunSend(const SendOptions& o, const Streams& s) {
  // OpenLink reports its own error; the link is owned here and outlives SendRun.
  auto link = OpenLink(o.link, s.err);
  if (!link) return kExitPort;
  return SendRun(*link, o, s).Exec();
}

}  // namespace tv::cli
