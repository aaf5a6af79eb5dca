#pragma once

#include <cstdint>
#include <optional>

namespace tv {

// Loss-of-echo current codes (commands 125, 127): 22 mA, the low alarm current, no alarm (a
// sensor may report 251 where 240 was written).
inline constexpr std::uint8_t kLOE_22mA = 0;
inline constexpr std::uint8_t kLOE_Low = 1;
inline constexpr std::uint8_t kLOE_NoAlarm = 240;
inline constexpr std::uint8_t kLOE_NoAlarmToo = 251;

bool LoeNoAlarm(std::uint8_t code);
// The current read back counts as the one written.
bool LoeSameCurrent(std::uint8_t reported, std::uint8_t written);
// The minutes a reported loss-of-echo time stands for: 0 to 4 as they are, the radar's 80, 160
// and 240 (or 251) for 1, 2 and 3; nothing for any other code.
std::optional<int> LoeReportedMinutes(std::uint8_t LOE_Time);

}  // namespace tv
