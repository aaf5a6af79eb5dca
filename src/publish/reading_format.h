#pragma once

#include <string>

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

}  // namespace tv
