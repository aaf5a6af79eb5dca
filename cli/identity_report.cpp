/*
 * Renders an IdentityReport either as one JSON object or as aligned text lines, marking another
 * maker's device by its manufacturer and a fixed note. AddRevisions serves the JSON form and
 * ModelText the text form, while Line pads each label so that every value starts in the same
 * column.
 */
#include "cli/identity_report.h"

#include <cstdio>

#include "hart/manufacturers.h"

namespace tv::cli {
namespace {

// Pads the label with spaces to 19 columns, left-aligned, so values start in column 20. head holds
// up to 23 characters, and a longer label would be cut there. An empty label gives 19 spaces,
// which indents the note under the values.
std::string Line(const char* label, const std::string& value) {
  char head[24];
  std::snprintf(head, sizeof head, "%-19s", label);
  return head + value + "\n";
}

// Shows a code in decimal and as at least four hex digits: 38 gives "38 (0x0026)".
std::string WithHex(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d (0x%04X)", value, static_cast<unsigned>(value));
  return text;
}

}  // namespace

const char* const kNotAMakerSensor =
    "Not one of Zorvek's radar or ultrasonic sensors: read with the universal HART commands "
    "only.";

JsonObject& AddRevisions(JsonObject& o, const IdentityReport& r) {
  return o.add("FURevision", r.FURevision)
      .add("FDeviceRevision", r.FDeviceRevision)
      .add("FSoftwareRevision", r.FSoftwareRevision)
      .add("FHardwareRevision", r.FHardwareRevision);
}

std::string ModelText(const IdentityReport& r) {
  // An empty frequency leaves the model alone; "radar" with "26 GHz" becomes "radar (26 GHz)".
  return r.frequency.empty() ? r.model : r.model + " (" + r.frequency + ")";
}

std::string IdentityJson(const IdentityReport& r) {
  JsonObject o;
  o.add("FManufacture", r.FManufacture).add("FDeviceType", r.FDeviceType);
  AddRevisions(o, r)
      .add("DEVID", r.DEVID)
      .add("POLLING_ADD", r.POLLING_ADD)
      .add("TX_PREAMBLES", r.TX_PREAMBLES)
      .add("model", r.model);
  // manufacturer and maker_sensor appear only for another maker's device, and an empty
  // manufacturer name is written as null.
  if (r.otherMaker) {
    if (r.manufacturer.empty()) {
      o.addNull("manufacturer");
    } else {
      o.add("manufacturer", r.manufacturer);
    }
    o.add("maker_sensor", false);
  }
  return o.str();
}

std::string IdentityText(const IdentityReport& r) {
  // Another maker's code goes through ManufacturerText, while the maker's own code is shown in
  // decimal and hex.
  const std::string maker =
      r.otherMaker ? ManufacturerText(r.FManufacture) : WithHex(r.FManufacture);
  const std::string note = r.otherMaker ? Line("", std::string(kNotAMakerSensor)) : std::string();
  return Line("Manufacturer", maker) + Line("Device type", WithHex(r.FDeviceType)) +
         Line("Device ID", r.DEVID) + Line("Universal revision", std::to_string(r.FURevision)) +
         Line("Device revision", std::to_string(r.FDeviceRevision)) +
         Line("Software revision", std::to_string(r.FSoftwareRevision)) +
         Line("Hardware revision", std::to_string(r.FHardwareRevision)) +
         Line("Polling address", std::to_string(r.POLLING_ADD)) +
         Line("Preambles", std::to_string(r.TX_PREAMBLES)) + Line("Model", ModelText(r)) + note;
}

}  // namespace tv::cli
