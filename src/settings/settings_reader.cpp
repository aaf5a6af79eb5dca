/*
 * Brings a session's settings up to date for a snapshot by sending reads one at a time through a
 * RequestRunner. Run picks either the start-up list or only the extra reads. When the start-up
 * list runs out, Next switches to the menu-dependent extra reads. The `finished` callback is taken
 * out before it is called, so it fires at most once per run.
 */
#include "settings/settings_reader.h"

#include <array>

#include "hart/hart_base.h"
#include "hart/sensor_writes.h"
#include "settings/menu_items.h"
#include "settings/settings_catalogue.h"

namespace tv {
namespace {

// From this software revision a radar's settings block (125) carries the flat-top filter.
constexpr int kFlatTopInBlockRevision = 2;

void SendRead(THART_Base& h, int command, TDateTime now) {
  switch (command) {
    case 161: {
      // The self-cleaning read carries the filter and burst power the session already holds,
      // alongside the read mode.
      const std::array<std::uint8_t, 2> kept{h.Get_Ultrasonic_Filter(),
                                             h.Get_Ultrasonic_Burst_Power()};
      SendSelfCleaning(h, 161, kSelfCleaningRead, kept);
      return;
    }
    default:  // 140 and 147 take a zero byte as "read"
      h.SendCommand_byValue(static_cast<std::uint8_t>(command), {}, {}, now, 0, 0, 0);
  }
}

}  // namespace

SettingsReader::SettingsReader(THART_Base& h, Scheduler& scheduler, int giveUpMs)
    : h_(h), scheduler_(scheduler), runner_(h, scheduler, giveUpMs) {}

std::vector<int> SettingsReader::ExtraReads(const THART_Base& h) {
  std::vector<int> reads;
  // Other makers' devices get no extra reads.
  if (!IsMakersSensor(h)) return reads;
  if (h.Get_Menu_Item(kMenuSolidLiquid)) reads.push_back(161);
  // The fixed-current state is only read when the session's loop current is 0.
  if (h.Get_Menu_Item(kMenuFixedCurrent) && h.Get_Loop_Current() == 0) reads.push_back(140);
  // A revision-1 radar offering the flat-top entry gets 147. From revision 2 on, the settings
  // block brings the filter.
  if (h.Get_Menu_Item(kMenuFlatTop) && h.Get_SoftwareRevision() < kFlatTopInBlockRevision)
    reads.push_back(147);
  return reads;
}

std::vector<int> SettingsReader::StartupReads() {
  return {20, 7, 13, 12, 2, 1, 15, 125};
}

void SettingsReader::Run(bool startupCurrent, Finished finished) {
  finished_ = std::move(finished);
  startupRead_ = startupCurrent;
  // With start-up not yet read, startupRead_ is false, so the empty list triggers
  // AfterStartupReads once.
  pending_ = startupCurrent ? ExtraReads(h_) : StartupReads();
  Next();
}

// The menu a model offers follows from its identity and the start-up reads.
void SettingsReader::AfterStartupReads() {
  startupRead_ = true;
  h_.Select_Device_Menu_Functionality();
  pending_ = ExtraReads(h_);
  // The push-button read (136) goes first, ahead of the extra reads.
  if (IsMakersSensor(h_) && h_.Get_Menu_Item(kMenuButton)) pending_.insert(pending_.begin(), 136);
}

void SettingsReader::Next() {
  // If AfterStartupReads queues nothing, the run finishes with an empty problem.
  if (pending_.empty() && !startupRead_) AfterStartupReads();
  if (pending_.empty()) {
    auto finished = std::move(finished_);
    if (finished) finished({});
    return;
  }
  const int command = pending_.front();
  pending_.erase(pending_.begin());
  // The callbacks capture `this`, so the reader must outlive any request it has asked.
  runner_.Ask(
      command, [this, command] { SendRead(h_, command, h_.Get_Queue().clock()()); },
      [this, command](RequestRunner::Outcome outcome, const std::string&) {
        // A sensor that refuses the read keeps what start-up knew of it.
        if (outcome == RequestRunner::Outcome::NoAnswer) {
          auto finished = std::move(finished_);
          if (finished) finished("no reply to command " + std::to_string(command));
          return;
        }
        Next();
      });
}

}  // namespace tv
