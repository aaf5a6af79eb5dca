/*
 * Maps the command number the queue last handed out to the operation label. OperationText checks
 * two cases before the fixed table: -1 gives an empty text, and 150 gives its wording followed by
 * the time of day. Any number FixedText lists gets its fixed wording. Every other number gives
 * nothing, so the caller leaves the label as it is.
 */
#include "tank/operation_text.h"

#include <cstdio>

namespace tv {
namespace {

// Returns a string literal, or nullptr for a command not listed, which OperationText tests for.
const char* FixedText(int command) {
  switch (command) {
    case 0:
      return "Reading Unique Identifier";
    case 1:
      return "Reading Distance";
    case 2:
      return "Reading Current and Level";
    case 3:
      return "Reading Distance and Current";
    case 6:
      return "Writing polling Address and loop mode";
    case 7:
      return "Reading Loop Configuration";
    case 12:
      return "Reading HART Message";
    case 13:
      return "Reading HART Tag,Descriptor,Date";
    case 14:
      return "Reading Sensor Information";
    case 15:
      return "Reading Sensor Settings";
    case 17:
      return "Writing HART Message";
    case 18:
      return "Writing HART Tag,Descriptor, Date";
    case 19:
      return "Writing HART Final Assembly";
    case 20:
      return "Reading HART Long Tag";
    case 22:
      return "Writing HART Long Tag";
    case 34:
      return "Writing Damping Value ";
    case 35:
      return "Writing 4/20 mA Range";
    case 44:
      return "Writing Distance Units";
    case 47:
      return "Writing Low Dielectric";
    case 59:
      return "Writing Number of Preambles";
    case 123:
      return "Writing Range Units";
    case 125:
      return "Reading Sensor Calibration Data";
    case 126:
      return "Writing Pipe 4/20 mA Range";
    case 127:
      return "Writing Loss of Echo Alarm Current";
    case 128:
      return "Reading Loss of Echo Time";
    case 129:
      return "Writing Loss of Echo Time";
    case 130:
      return "Writing Antenna Extension";
    case 135:
      return "Writing Tankvista Mode";
    case 136:
      return "Reading Button State";
    case 151:
      return "Reloading HART ";
    default:
      return nullptr;
  }
}

// DecodeTime splits `now` into hours, minutes and seconds, and %02d pads each one, so 9, 5 and 3
// become "09:05:03". The 16 bytes hold these eight characters and the terminator.
std::string TimeOfDay(TDateTime now) {
  int h = 0, m = 0, s = 0;
  DecodeTime(now, h, m, s);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  return text;
}

}  // namespace

std::optional<std::string> OperationText(int command, TDateTime now) {
  // An empty string and nothing are different answers here: the empty one clears the label, while
  // nothing leaves it.
  if (command == -1) return std::string();
  // Kept out of FixedText because its text changes with the time.
  if (command == 150) return "Writing HART Calibration Data " + TimeOfDay(now);
  if (const char* text = FixedText(command)) return std::string(text);
  return std::nullopt;
}

}  // namespace tv
