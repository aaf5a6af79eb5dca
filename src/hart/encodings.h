#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "event/clock.h"

namespace tv {

// HART unit codes this system converts and splits.
inline constexpr int kUnitFeet = 44;
inline constexpr int kUnitMeters = 45;
inline constexpr int kUnitInches = 47;
inline constexpr int kUnitCentimeters = 48;

// Value layouts in the data bytes of requests and replies. The device session's Add_Float,
// Read_Float, Add_Packed_ASCII and Unpack_ASCII are thin wrappers over these.

// IEEE single, most significant byte first.
std::array<std::uint8_t, 4> FloatToBytes(float x);
float BytesToFloat(std::span<const std::uint8_t, 4> bytes);
// The HART "no value" marker 0x7F 0xA0 0x00 0x00, recognised by its bytes (it is a signalling
// NaN, so a trip through double would change it).
inline constexpr std::array<std::uint8_t, 4> kNaNMarker{0x7F, 0xA0, 0x00, 0x00};
bool IsNaNMarker(std::span<const std::uint8_t, 4> bytes);

// Low 16 bits, least significant byte first.
std::array<std::uint8_t, 2> WordLSBFirst(int value);
// An echo time for its 16-bit field: rounded to the nearest (halves to even) and held to
// 0..65535, so an absurd distance is sent as the field's limit, never as its low 16 bits (and
// never through an undefined float-to-integer conversion); not a number gives 0.
int EchoTimeField(double value);
// 4 bytes, most significant first, as a 32-bit integer.
std::int32_t ConvertBytesToInteger(std::span<const std::uint8_t, 4> bytes);

// A date on the wire: day, month, year - 1900. False (and `out` untouched) when the year does not
// fit the year byte (1900..2155).
bool DateToBytes(TDateTime date, std::array<std::uint8_t, 3>& out);
// False (and `out` untouched) when the three bytes are not a calendar date.
bool BytesToDate(std::span<const std::uint8_t, 3> bytes, TDateTime& out);

// Bytes as upper-case hexadecimal digits, two a byte, most significant first.
std::string HexText(std::span<const std::uint8_t> bytes);

// HART packed ASCII: `nBytes` bytes holding nBytes * 4 / 3 characters, upper-cased, padded with
// spaces, cut when longer.
std::vector<std::uint8_t> PackASCII(std::string_view text, int nBytes);
// The nBytes * 4 / 3 characters held in `bytes` (trailing spaces kept).
std::string UnpackASCII(std::span<const std::uint8_t> bytes);

// Display split of a distance: a whole unit and a sub-unit (feet and inches, metres and
// centimetres).
struct SplitDistance {
  float Value = 0;
  std::string Value_Unit;
  float SubValue = 0;
  std::string SubValue_Unit;
};

// The primary-variable split: inches and centimetres stay whole. False (and `out` untouched) for
// unit codes it does not know, or when pv is an IEEE not-a-number.
bool Split_PV_Value(int units, float pv, SplitDistance& out);
// The split of limits and range values: inches show as feet and inches, centimetres as metres
// and centimetres. False (and `out` untouched) for unit codes it does not know.
bool Split_Limit_Value(int units, float x, SplitDistance& out);

float Distance_To_Inches(int units, float x);
void Convert_To_Feet(float& value, int Units);
void Metric_To_Feet_Inches(float metres, float centimetres, float& feet, float& inches);
void Feet_Inches_To_Metric(float feet, float inches, float& metres, float& centimetres);
// Feet and inches, or metres and centimetres, as one distance. False for other units.
bool Combine_Distance(int units, float whole, float sub, float& distance);

// Name shown with a distance in the given unit ("Feet", "Meters", "Inches", "Centimeters"), empty
// for other codes.
std::string UnitName(int units);

}  // namespace tv
