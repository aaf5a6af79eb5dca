/*
 * Looks up a HART engineering unit code in a fixed table and formats it for display, keeping the
 * code number beside the name. HartUnitText builds on HartUnitName, so both agree on which codes
 * have names.
 */
#include "hart/unit_codes.h"

#include <array>

namespace tv {
namespace {

// The codes in kUnits are all distinct, so the order of entries, with 240 placed last, does not
// change a lookup.
struct Unit {
  int code;
  const char* name;
};

// The HART engineering unit codes most field devices report.
constexpr std::array<Unit, 89> kUnits{{
    {1, "inH2O"},
    {2, "inHg"},
    {3, "ftH2O"},
    {4, "mmH2O"},
    {5, "mmHg"},
    {6, "psi"},
    {7, "bar"},
    {8, "mbar"},
    {9, "g/cm2"},
    {10, "kg/cm2"},
    {11, "Pa"},
    {12, "kPa"},
    {13, "torr"},
    {14, "atm"},
    {15, "ft3/min"},
    {16, "gal/min"},
    {17, "L/min"},
    {18, "ImpGal/min"},
    {19, "m3/h"},
    {20, "ft/s"},
    {21, "m/s"},
    {22, "gal/s"},
    {23, "Mgal/d"},
    {24, "L/s"},
    {25, "ML/d"},
    {26, "ft3/s"},
    {27, "ft3/d"},
    {28, "m3/s"},
    {29, "m3/d"},
    {30, "ImpGal/h"},
    {31, "ImpGal/d"},
    {32, "degC"},
    {33, "degF"},
    {34, "degR"},
    {35, "K"},
    {36, "mV"},
    {37, "Ohm"},
    {38, "Hz"},
    {39, "mA"},
    {40, "gal"},
    {41, "L"},
    {42, "ImpGal"},
    {43, "m3"},
    {44, "ft"},
    {45, "m"},
    {46, "bbl"},
    {47, "in"},
    {48, "cm"},
    {49, "mm"},
    {50, "min"},
    {51, "s"},
    {52, "h"},
    {53, "d"},
    {54, "cSt"},
    {55, "cP"},
    {56, "umho"},
    {57, "%"},
    {58, "V"},
    {59, "pH"},
    {60, "g"},
    {61, "kg"},
    {62, "t"},
    {63, "lb"},
    {64, "short ton"},
    {65, "long ton"},
    {66, "mS/cm"},
    {67, "uS/cm"},
    {68, "N"},
    {69, "N m"},
    {70, "g/s"},
    {71, "g/min"},
    {72, "g/h"},
    {73, "kg/s"},
    {74, "kg/min"},
    {75, "kg/h"},
    {76, "kg/d"},
    {77, "t/min"},
    {78, "t/h"},
    {79, "t/d"},
    {80, "lb/s"},
    {81, "lb/min"},
    {82, "lb/h"},
    {83, "lb/d"},
    {237, "MPa"},
    {250, "not used"},
    {251, "none"},
    {252, "unknown"},
    {253, "special"},
    {240, "manufacturer-specific"},
}};

}  // namespace

std::optional<std::string> HartUnitName(int code) {
  // A linear scan over the table; the const char* name is copied into the returned string.
  for (const Unit& u : kUnits) {
    if (u.code == code) return u.name;
  }
  // Any code not listed, such as 84 or 255, gives nothing.
  return std::nullopt;
}

std::string HartUnitText(int code) {
  // Example: 44 gives "ft (44)" and 99 gives "unit 99".
  if (const auto name = HartUnitName(code)) return *name + " (" + std::to_string(code) + ")";
  return "unit " + std::to_string(code);
}

}  // namespace tv
