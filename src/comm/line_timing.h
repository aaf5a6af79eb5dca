#pragma once

#include <cstddef>

#include "comm/comm_type.h"

namespace tv {

// Milliseconds that `chars` characters take on a serial line of `baud`, rounded up: 11 bits a
// character (start, 8 data, odd parity, stop).
constexpr int CharacterTimesMs(int chars, int baud) {
  return baud <= 0 ? 0 : (chars * 11'000 + baud - 1) / baud;
}

// The HART data-link timing of a primary master.
namespace link_timing {
// The line stays free this many character times between transactions (the link grant).
inline constexpr int kGapChars = 8;
// How long a serial line may stay silent after a request before it counts as unanswered (a
// primary master's time-out, in character times at 1200 baud).
inline constexpr int kAnswerStartChars = 33;
// A HART-IP server has this long to answer.
inline constexpr int kNetworkAnswerMs = 2'000;
}  // namespace link_timing

constexpr bool IsSerialLine(int kind) {
  return kind == ctSerial_1200Baud || kind == ctSerial_19200Baud;
}

constexpr int LineBaud(int kind) {
  return kind == ctSerial_19200Baud ? 19200 : 1200;
}

// The gap a primary master leaves on a line of this kind between transactions.
constexpr int GapMs(int kind) {
  return IsSerialLine(kind) ? CharacterTimesMs(link_timing::kGapChars, LineBaud(kind)) : 1;
}

// From a request of `requestBytes` (preambles included) going out to the latest its answer may
// begin: the request's own time on a serial line and the master's time-out; a HART-IP server's
// time to answer.
constexpr int AnswerWindowMs(int kind, std::size_t requestBytes) {
  if (!IsSerialLine(kind)) return link_timing::kNetworkAnswerMs;
  return CharacterTimesMs(static_cast<int>(requestBytes), LineBaud(kind)) +
         CharacterTimesMs(link_timing::kAnswerStartChars, 1200);
}

}  // namespace tv
