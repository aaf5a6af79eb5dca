#pragma once

#include <string>
#include <string_view>

#include "publish/reading.h"

namespace tv {

class THART_Base;

// The payload of <prefix>/<tank>/reading: one JSON object, absent values null.
std::string ReadingJson(const Reading& r);
// The same message marked as sent before: a broker may already have passed it on.
std::string ResentJson(const std::string& readingJson);

// A CSV history file: its header line and one row per reading. Numbers with "." always.
std::string ReadingCsvHeader();
std::string ReadingCsvRow(const Reading& r);

// The retained <prefix>/<tank>/identity and /config payloads, taken from the session.
std::string TankIdentityJson(THART_Base& hart, int tankId);
std::string TankConfigJson(const THART_Base& hart, int tankId);
// The retained <prefix>/<tank>/alarm payload: the active alarms by name, and each alarm that is
// on with its limit (a level in `levelUnit`, or a percentage of the height), whether it is active
// and when it was last raised and cleared (null: never).
std::string TankAlarmsJson(int tankId, const TankAlarms& alarms, std::string_view levelUnit);

}  // namespace tv
