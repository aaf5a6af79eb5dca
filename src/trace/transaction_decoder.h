#pragma once

#include <cstdint>
#include <string>

#include "trace/reply_reader.h"
#include "trace/transaction.h"

namespace tv {

class THART_Base;

// Puts a tank's frames into words, in the order they went over the line: requests by the
// catalogue's request layouts, replies by the program's own readers (see ReplyReader).
class TransactionDecoder {
 public:
  // Starts from a tank's session that has already identified its sensor.
  void Follow(const THART_Base& session) { replies_.Follow(session); }
  DecodedFrame Decode(const Transaction& t);

 private:
  ReplyReader replies_;
};

// One line of a frame log: time, direction, command and name, address, status, data, the bytes.
// "10:30:01.250 RX 1 Read Primary Variable | A1 B6 00 00 01 | Success | PV 12.5 Feet | bytes: FF…"
std::string TraceLine(const Transaction& t, const DecodedFrame& f);
// "TX", "RX", "RX burst" for burst frames, "RX refused" for anything else the session did not
// take.
std::string DirectionText(const Transaction& t, const DecodedFrame& f);
// Local time of day with milliseconds, "HH:MM:SS.mmm".
std::string LocalClockText(std::int64_t unixMs);

}  // namespace tv
