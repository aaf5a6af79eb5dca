/*
 * Turns raw bytes and command numbers into readable text for request traces. hex spells each byte
 * as two upper-case hex digits separated by single spaces, and commandName looks a command number
 * up in a fixed table of short descriptions. Both are pure functions with no shared state.
 */
#include "sim/trace_format.h"

namespace tv::sim {

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Two digits plus one separator per byte; the last byte has no separator, so this reserves one
  // character more than is used.
  out.reserve(bytes.size() * 3);
  for (const std::uint8_t b : bytes) {
    // A space goes before every byte but the first, so {0x82, 0x0A} gives "82 0A" with no leading
    // or trailing space.
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

std::string_view commandName(std::uint8_t command) {
  struct Name {
    std::uint8_t command;
    std::string_view text;
  };
  // Being static constexpr, the table is built at compile time and its string_views point at
  // literals that outlive every caller.
  static constexpr Name kNames[] = {
      {0, "read unique identifier"},
      {1, "read primary variable"},
      {2, "read loop current and percent of range"},
      {3, "read dynamic variables and loop current"},
      {6, "write polling address"},
      {7, "read loop configuration"},
      {8, "read dynamic variable classifications"},
      {9, "read device variables with status"},
      {11, "read unique identifier by tag"},
      {12, "read message"},
      {13, "read tag, descriptor, date"},
      {14, "read primary variable transducer information"},
      {15, "read device information"},
      {16, "read final assembly number"},
      {17, "write message"},
      {18, "write tag, descriptor, date"},
      {19, "write final assembly number"},
      {20, "read long tag"},
      {22, "write long tag"},
      {34, "write damping"},
      {35, "write range values"},
      {36, "set upper range value"},
      {37, "set lower range value"},
      {38, "reset configuration changed flag"},
      {40, "enter/exit fixed current mode"},
      {42, "device reset"},
      {44, "write primary variable units"},
      {47, "write transfer function (low dielectric)"},
      {48, "read additional device status"},
      {59, "write number of response preambles"},
      {123, "write memory"},
      {125, "read configuration block"},
      {126, "write range echo times"},
      {127, "write loss-of-echo current"},
      {128, "read loss-of-echo time"},
      {129, "write loss-of-echo time"},
      {130, "write antenna extension"},
      {131, "20 mA blanking"},
      {132, "pipe mode"},
      {133, "request echo profile"},
      {134, "read echo profile"},
      {136, "push button"},
      {137, "maximum temperature"},
      {140, "fixed current (permanent)"},
      {147, "flat-top echo filter"},
      {148, "read boot counter"},
      {150, "write calibration block"},
      {151, "reload HART data"},
      {152, "write pipe calibration block"},
      {160, "vaporized-liquid self-cleaning"},
      {161, "solid/liquid materials"},
  };
  // A linear scan, so table order does not matter; a number not listed, such as 5, falls through
  // to the empty view.
  for (const Name& n : kNames)
    if (n.command == command) return n.text;
  return {};
}

}  // namespace tv::sim
