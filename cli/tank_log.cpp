/*
 * Turns one tank controller's events into service log lines carrying the tank's id. The
 * constructor chains a handler onto each event and hands every handler the shared Impl. Impl
 * remembers the last progress, status and identity, so repeated values are not logged again.
 */
#include "cli/tank_log.h"

#include "cli/identity_report.h"
#include "cli/status_log.h"
#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "inventory/inventory_text.h"
#include "tank/tank_controller.h"

namespace tv::cli {
namespace {

std::string Trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(' ');
  const auto end = s.find_last_not_of(' ');
  // Blanks are removed from both ends, and an all-blank text becomes empty: "  COM3 open " gives
  // "COM3 open".
  return begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
}

}  // namespace

struct TankLog::Impl {
  Impl(TankController& t, ServiceLog& l) : tank(t), log(l) {}

  TankController& tank;
  ServiceLog& log;
  // Starts at -1 so that the first percent reported, even 0, is logged.
  int progress = -1;
  std::string status;
  std::string identity;

  void Say(const std::string& text) { log.tank(tank.Get_TankID(), text); }

  void Port(int panel, const std::string& text) {
    // Only status panels 4, 5 and 6 are logged. Panel 5 counts as an error and is logged even when
    // blank; the other two are logged only when they hold text.
    if (panel == 4 && !Trimmed(text).empty()) Say(Trimmed(text));
    if (panel == 5) Say("error: " + Trimmed(text));
    if (panel == 6 && !Trimmed(text).empty()) Say(Trimmed(text));
  }

  void Identity() {
    const IdentityReport r = TakeIdentity(tank.Get_HART());
    std::string text = "identified: device type " + std::to_string(r.FDeviceType) + ", device ID " +
                       r.DEVID + ", software revision " + std::to_string(r.FSoftwareRevision) +
                       ", hardware revision " + std::to_string(r.FHardwareRevision) + ", model " +
                       r.model;
    if (!r.frequency.empty()) text += " (" + r.frequency + ")";
    // Logged only when the text differs from the last identity, so identifying the same sensor
    // again stays quiet.
    if (text == identity) return;
    identity = text;
    Say(text);
  }

  void Progress(int percent) {
    if (percent == progress) return;
    progress = percent;
    Say("loading " + std::to_string(percent) + "%");
  }

  // The sensor's answer to the last command, when it differs from the one before.
  void HARTStatus() {
    const std::string& now = tank.Get_HART().Get_StatusString();
    if (now == status) return;
    const bool first = status.empty();
    status = now;
    // A first status that reports success is skipped, so a healthy start says nothing. A first
    // failure is logged, and so is any later change, success included.
    if (first && now.find("Success") != std::string::npos) return;
    // An empty status that follows a non-empty one still counts as a change and is logged as an
    // error without text.
    Say("sensor status: " + (now.empty() ? std::string("error without a text") : now));
  }

  void LastStatus(const std::string& text) {
    // "No Response" is said through the tank's state (the label's repetition test is shared
    // by every tank); a partial answer is an error of its own.
    if (text.find("Partial") != std::string::npos) Say("error: " + text);
  }
};

TankLog::TankLog(TankController& tank, ServiceLog& log) : impl_(std::make_shared<Impl>(tank, log)) {
  ChainHandler(tank.onStatusPanel, impl_,
               [](Impl& l, int panel, const std::string& text) { l.Port(panel, text); });
  ChainHandler(tank.onInitializeDisplay, impl_, [](Impl& l) {
    // Reset each time polling starts, so a restart reports its loading progress from the beginning
    // again.
    l.progress = -1;
    l.Say("polling started");
  });
  ChainHandler(tank.onIdentity, impl_, [](Impl& l) { l.Identity(); });
  ChainHandler(tank.onLoadingProgress, impl_, [](Impl& l, int percent) { l.Progress(percent); });
  ChainHandler(tank.onSensorType, impl_, [](Impl& l, const std::string& text) {
    if (!Trimmed(text).empty()) l.Say(Trimmed(text));
  });
  ChainHandler(tank.onHARTStatus, impl_, [](Impl& l) { l.HARTStatus(); });
  ChainHandler(tank.onLastStatus, impl_,
               [](Impl& l, const std::string& text) { l.LastStatus(text); });
  ChainHandler(tank.onNewerVersionRequired, impl_, [](Impl& l, const std::string& text) {
    // OneLine flattens the message-box text so that the message stays on one log line.
    l.Say("error: " + OneLine(text) + " Polling it with the generic HART commands.");
  });
  ChainHandler(tank.onSensorReplaced, impl_, [](Impl& l, const std::string& text) { l.Say(text); });
  ChainHandler(tank.onTankAlarm, impl_, [](Impl& l, const AlarmChange& change) {
    // Alarm lines are worded in the inventory's level unit.
    l.Say(AlarmChangeLine(change, l.tank.Get_Inventory()->LevelUnit()));
  });
  ChainHandler(tank.onUncalibrated, impl_, [](Impl& l) {
    l.Say("error: the radar reports itself uncalibrated; polling it as it is");
  });
}

TankLog::~TankLog() = default;

}  // namespace tv::cli
