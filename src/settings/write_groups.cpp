/*
 * Holds the fixed table of write groups in the order a restore sends them. Each group has its
 * keys, the command carrying them, a function encoding the wanted values in that command's layout,
 * and the read that confirms them. Groups reading back with their own command send it with a read
 * code instead of values. Each of the 24 keys belongs to exactly one of the 17 groups. The helpers
 * dereference values directly, so they rely on Wanted holding every key of its group.
 */
#include "settings/write_groups.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "hart/hart_base.h"
#include "hart/loe_codes.h"
#include "hart/sensor_writes.h"
#include "settings/settings_catalogue.h"

namespace tv {
namespace {

// Fixed text widths: tag 8, descriptor 16, and both message and long tag 32.
constexpr std::size_t kTagLength = 8;
constexpr std::size_t kDescriptorLength = 16;
constexpr std::size_t kMessageLength = 32;

// The key must be present in w; a missing key is not checked here.
const SettingValue& Value(const Wanted& w, std::string_view key) {
  return *FindValue(w, key);
}

int WholeOf(const Wanted& w, std::string_view key) {
  return static_cast<int>(*AsWhole(Value(w, key)));
}

bool FlagOf(const Wanted& w, std::string_view key) {
  return *AsFlag(Value(w, key));
}

float RealOf(const Wanted& w, std::string_view key) {
  return *AsReal(Value(w, key));
}

// Texts go padded with blanks to their length, as the tags dialog sends them.
std::string Padded(const Wanted& w, std::string_view key, std::size_t length) {
  // Only shorter texts are widened; a tag "TK1" goes as "TK1" followed by five blanks. A longer
  // text goes as it is.
  std::string text = *AsText(Value(w, key));
  if (text.size() < length) text.resize(length, ' ');
  return text;
}

// Sends no text fields, with byte and both reals defaulting to zero.
void Send(THART_Base& h, int command, TDateTime now, int byte = 0, float x = 0, float y = 0) {
  h.SendCommand_byValue(static_cast<std::uint8_t>(command), {}, {}, now, byte, x, y);
}

std::uint8_t Switch(bool on) {
  return on ? kSwitchOn : kSwitchOff;
}

std::uint8_t SelfCleaning(bool on) {
  return on ? kSelfCleaningOn : kSelfCleaningOff;
}

// Filter width then burst time, each sent as a single byte.
std::array<std::uint8_t, 2> SolidLiquidParameters(const Wanted& w) {
  return {static_cast<std::uint8_t>(WholeOf(w, "solid_liquid_filter_width")),
          static_cast<std::uint8_t>(WholeOf(w, "solid_liquid_burst_time"))};
}

// clang-format off
const std::array kGroups{
    WriteGroup{"units", {"pv_unit"}, 44,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 44, now, WholeOf(w, "pv_unit")); },
               1, [](THART_Base& h, TDateTime now) { Send(h, 1, now); }, nullptr},
    WriteGroup{"range", {"range_unit", "range_20mA", "range_4mA"}, 35,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // Unit as the byte, then the 20 mA value and the 4 mA value; command 15 reads
                 // them back.
                 Send(h, 35, now, WholeOf(w, "range_unit"), RealOf(w, "range_20mA"), RealOf(w, "range_4mA"));
               },
               15, [](THART_Base& h, TDateTime now) { Send(h, 15, now); }, nullptr},
    WriteGroup{"damping", {"damping"}, 34,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // The damping is converted by DampingToWrite and sent as the first real, with the
                 // byte left at zero.
                 Send(h, 34, now, 0, DampingToWrite(RealOf(w, "damping")));
               },
               15, [](THART_Base& h, TDateTime now) { Send(h, 15, now); }, nullptr},
    WriteGroup{"loss of echo current", {"loe_current"}, 127,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 const auto code = static_cast<std::uint8_t>(WholeOf(w, "loe_current"));
                 // A code that LoeNoAlarm classes as no alarm is sent as kLOE_NoAlarm; any other
                 // code goes unchanged.
                 Send(h, 127, now, LoeNoAlarm(code) ? kLOE_NoAlarm : code);
               },
               -1, nullptr, nullptr},
    WriteGroup{"loss of echo time", {"loe_time"}, 129,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 129, now, WholeOf(w, "loe_time")); },
               -1, nullptr, nullptr},
    WriteGroup{"20 mA blanking", {"blanking_20mA"}, 131,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 131, now, Switch(FlagOf(w, "blanking_20mA"))); },
               131, [](THART_Base& h, TDateTime now) { Send(h, 131, now, kSwitchRead); },
               [](THART_Base& h) {
                 // The read leaves the switch state in the command status. Only a value below
                 // kSwitchNotKnown is stored as the blanking; otherwise the session keeps its
                 // previous value.
                 if (h.Get_CommandStatus() < kSwitchNotKnown) h.Set_20Ma_Blanking(h.Get_CommandStatus());
               }},
    WriteGroup{"antenna extension", {"antenna_extension"}, 130,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 130, now, WholeOf(w, "antenna_extension")); },
               125, [](THART_Base& h, TDateTime now) { Send(h, 125, now); }, nullptr},
    WriteGroup{"push button", {"push_button"}, 136,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 136, now, Switch(FlagOf(w, "push_button"))); },
               136, [](THART_Base& h, TDateTime now) { Send(h, 136, now, kSwitchRead); }, nullptr},
    WriteGroup{"low dielectric filter", {"low_dielectric"}, 47,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // Off sends 0 rather than a named constant.
                 Send(h, 47, now, FlagOf(w, "low_dielectric") ? kLowDielectricOn : 0);
               },
               15, [](THART_Base& h, TDateTime now) { Send(h, 15, now); }, nullptr},
    WriteGroup{"flat tank filter", {"flat_top_filter"}, 147,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 147, now, WholeOf(w, "flat_top_filter") + 1); },
               -1, nullptr, nullptr},
    WriteGroup{"solid and liquid materials", {"solid_liquid", "solid_liquid_filter_width", "solid_liquid_burst_time"}, 161,
               [](THART_Base& h, const Wanted& w, TDateTime) {
                 // Unlike Send, SendSelfCleaning takes no time stamp, so now goes unused.
                 SendSelfCleaning(h, 161, SelfCleaning(FlagOf(w, "solid_liquid")), SolidLiquidParameters(w));
               },
               161,
               [](THART_Base& h, TDateTime) {
                 // The read carries the session's current filter and burst power as its two
                 // parameters.
                 const std::array<std::uint8_t, 2> kept{h.Get_Ultrasonic_Filter(), h.Get_Ultrasonic_Burst_Power()};
                 SendSelfCleaning(h, 161, kSelfCleaningRead, kept);
               },
               nullptr},
    WriteGroup{"periodic self-cleaning", {"vaporized_self_cleaning"}, 160,
               [](THART_Base& h, const Wanted& w, TDateTime) {
                 // Periodic self-cleaning sends no parameters, for both the write and the read.
                 SendSelfCleaning(h, 160, SelfCleaning(FlagOf(w, "vaporized_self_cleaning")), {});
               },
               160, [](THART_Base& h, TDateTime) { SendSelfCleaning(h, 160, kSelfCleaningRead, {}); }, nullptr},
    WriteGroup{"tag, descriptor, date", {"tag", "descriptor", "date"}, 18,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // A date text that does not parse falls back to the current time.
                 const TDateTime date = ParseDateText(*AsText(Value(w, "date"))).value_or(now);
                 h.SendCommand_byValue(18, Padded(w, "tag", kTagLength),
                                       Padded(w, "descriptor", kDescriptorLength), date, 0, 0, 0);
               },
               13, [](THART_Base& h, TDateTime now) { Send(h, 13, now); }, nullptr},
    WriteGroup{"message", {"message"}, 17,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // The message goes as the first text field, padded to 32 characters.
                 h.SendCommand_byValue(17, Padded(w, "message", kMessageLength), {}, now, 0, 0, 0);
               },
               12, [](THART_Base& h, TDateTime now) { Send(h, 12, now); }, nullptr},
    WriteGroup{"long tag", {"long_tag"}, 22,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // The long tag is also padded to kMessageLength, 32 characters.
                 h.SendCommand_byValue(22, Padded(w, "long_tag", kMessageLength), {}, now, 0, 0, 0);
               },
               20, [](THART_Base& h, TDateTime now) { Send(h, 20, now); }, nullptr},
    WriteGroup{"preambles", {"preambles"}, 59,
               [](THART_Base& h, const Wanted& w, TDateTime now) { Send(h, 59, now, WholeOf(w, "preambles")); },
               -1, nullptr, nullptr},
    WriteGroup{"loop current signaling and polling address", {"polling_address", "loop_current_signaling"}, 6,
               [](THART_Base& h, const Wanted& w, TDateTime now) {
                 // The loop flag is sent as 1 or 0; command 7 reads address and loop mode back.
                 SendLoopAndAddress(h, WholeOf(w, "polling_address"),
                                    FlagOf(w, "loop_current_signaling") ? 1 : 0, false, now);
               },
               7, [](THART_Base& h, TDateTime now) { Send(h, 7, now); }, nullptr},
};
// clang-format on

}  // namespace

// The span views the static array, so its order is the restore order.
std::span<const WriteGroup> WriteGroups() {
  return kGroups;
}

// A linear search over every group's keys; keys no group lists give nullptr.
const WriteGroup* GroupOf(std::string_view key) {
  for (const WriteGroup& g : kGroups) {
    for (const std::string_view k : g.keys) {
      if (k == key) return &g;
    }
  }
  return nullptr;
}

}  // namespace tv
