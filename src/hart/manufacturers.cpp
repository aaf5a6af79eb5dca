/*
 * Turns a HART manufacturer code into text, using a fixed name table searched linearly and falling
 * back to hexadecimal for codes it lacks.
 */
#include "hart/manufacturers.h"

#include <array>
#include <cstdio>
#include <utility>

#include "hart/hart_base.h"

namespace tv {
namespace {

// The HART manufacturer identification codes of common makers of field devices.
constexpr std::array<std::pair<int, const char*>, 13> kManufacturers{{
    {0x0011, "Endress+Hauser"},
    {0x0013, "Fisher Controls"},
    {0x0014, "Foxboro"},
    {0x0017, "Honeywell"},
    {0x001A, "ABB"},
    {0x0026, "Rosemount"},
    {0x002A, "Siemens"},
    {0x0037, "Yokogawa"},
    {0x003E, "Smar"},
    {0x003F, "Foxboro Eckardt"},
    {0x0045, "Krohne"},
    {0x00A6, "Fluid Components International"},
    {THART_Base::kManufacturer, "Zorvek"},
}};

// Only the low 16 bits are printed, always as four uppercase digits: 0x26 gives "0x0026", and -1
// gives "0xFFFF".
std::string Hex4(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code) & 0xFFFFu);
  return text;
}

}  // namespace

std::optional<std::string> ManufacturerName(int code) {
  for (const auto& [c, name] : kManufacturers) {
    if (c == code) return name;
  }
  return std::nullopt;
}

std::string ManufacturerText(int code) {
  // A known code shows its name with the code; an unknown one shows only the code.
  if (const auto name = ManufacturerName(code)) return *name + " (" + Hex4(code) + ")";
  return "manufacturer " + Hex4(code);
}

}  // namespace tv
