/*
 * Compares and converts loss-of-echo codes: the two no-alarm codes count as one, and reported time
 * codes map to minutes.
 */
#include "hart/loe_codes.h"

namespace tv {

bool LoeNoAlarm(std::uint8_t code) {
  return code == kLOE_NoAlarm || code == kLOE_NoAlarmToo;
}

bool LoeSameCurrent(std::uint8_t reported, std::uint8_t written) {
  return reported == written || (LoeNoAlarm(reported) && LoeNoAlarm(written));
}

std::optional<int> LoeReportedMinutes(std::uint8_t LOE_Time) {
  switch (LOE_Time) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      return LOE_Time;
    // For example, 160 gives 2 minutes.
    case 80:
      return 1;
    case 160:
      return 2;
    case 240:
    case 251:
      return 3;
    default:
      return std::nullopt;
  }
}

}  // namespace tv
