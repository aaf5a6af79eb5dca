/*
 * Converts values between their HART wire layouts and host forms: big-endian IEEE floats and
 * 32-bit integers, a little-endian 16-bit word, three-byte dates, six-bit packed ASCII and hex
 * text. It also splits a length into a whole unit and a sub-unit for display, and converts between
 * feet, inches, metres and centimetres. Every split goes through SplitWhole, which truncates
 * toward zero and scales the signed remainder. Because of that, the PV split, the limit split and
 * both metric/imperial converters round the same way.
 */
#include "hart/encodings.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tv {
namespace {

// Length factors. Products are formed in double and rounded once to a single.
constexpr double kInchesPerMetre = 39.370078740157480317;
constexpr double kInchesPerCentimetre = 0.39370078740157480316;
constexpr double kFeetPerMetre = 3.280839895;
constexpr double kFeetPerInch = 0.083333333333333333336;
constexpr double kFeetPerCentimetre = 0.032808398950131233598;
constexpr double kMetresPerCentimetre = 0.01;
constexpr double kMetresPerInch = 0.0254;

// Widening to double before multiplying leaves the final narrowing as the only rounding. For
// example, 1.0f metres gives 39.370079f inches.
float Scaled(float x, double factor) {
  return static_cast<float>(static_cast<double>(x) * factor);
}

// Trunc (toward zero) and Frac (the signed remainder) of a distance in whole units. The whole part
// is an integer on the display, so it never shows as "-0".
void SplitWhole(double wholeUnits, double subPerWhole, SplitDistance& out) {
  const double whole = std::trunc(wholeUnits);
  // trunc of a small negative value gives -0.0. For example, -0.5 feet has a whole part of -0.0,
  // and adding +0.0f turns it into +0.0 under default rounding.
  out.Value = static_cast<float>(whole) + 0.0f;
  // The remainder keeps the sign of the input. For example, -1.25 feet gives Value -1 and SubValue
  // -3 inches.
  out.SubValue = static_cast<float>((wholeUnits - whole) * subPerWhole);
}

void SplitFeet(double feet, SplitDistance& out) {
  SplitWhole(feet, 12.0, out);
  out.Value_Unit = "Feet";
  out.SubValue_Unit = "Inches";
}

void SplitMetres(double metres, SplitDistance& out) {
  SplitWhole(metres, 100.0, out);
  out.Value_Unit = "Meters";
  out.SubValue_Unit = "Centimeters";
}

// The 6-bit code of one character in packed ASCII.
std::uint8_t SixBitCode(unsigned char c) {
  // Lower case is folded to upper first, because packed ASCII has no lower-case codes.
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - ('a' - 'A'));
  // Codes 64..127 map down to 0..63, and 32..63 stay as they are. For example, 'A' (65) becomes 1
  // and ' ' (32) stays 32.
  if (c >= 64) c = static_cast<unsigned char>(c - 64);
  return static_cast<std::uint8_t>(c & 0x3F);
}

char CharOfSixBitCode(std::uint8_t code) {
  // This is the inverse of SixBitCode: codes below 32 map back to '@'..'_' and 32..63 are
  // unchanged, so 1 gives 'A'.
  return static_cast<char>(code < 32 ? code + 64 : code);
}

// The year byte holds the year minus this base, so only years up to base + 255 fit.
constexpr int kFirstWireYear = 1900;
constexpr int kLastWireYear = 1900 + 255;

}  // namespace

std::array<std::uint8_t, 4> FloatToBytes(float x) {
  // bit_cast copies the exact bits, so a NaN payload such as the no-value marker survives
  // unchanged.
  const auto bits = std::bit_cast<std::uint32_t>(x);
  return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

float BytesToFloat(std::span<const std::uint8_t, 4> bytes) {
  // Big-endian bytes are joined by ConvertBytesToInteger and the bits are reinterpreted as a
  // float. The int32-to-uint32 cast round-trips without loss.
  return std::bit_cast<float>(static_cast<std::uint32_t>(ConvertBytesToInteger(bytes)));
}

bool IsNaNMarker(std::span<const std::uint8_t, 4> bytes) {
  // The marker is compared byte by byte because a NaN never compares equal as a float.
  return std::equal(bytes.begin(), bytes.end(), kNaNMarker.begin());
}

std::array<std::uint8_t, 2> WordLSBFirst(int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Only the low 16 bits go out. For example, 0x12345 gives {0x45, 0x23} and -1 gives {0xFF,
  // 0xFF}.
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)};
}

int EchoTimeField(double value) {
  constexpr double kMax = 65535;
  // Zero and negative values also give 0.
  if (!(value > 0)) return 0;  // also not a number
  // The upper limit is checked before rounding, so the integer cast never sees a value out of
  // range.
  if (value >= kMax) return static_cast<int>(kMax);
  // nearbyint follows the current rounding mode, which is halves-to-even by default: 2.5 gives 2
  // and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}

std::int32_t ConvertBytesToInteger(std::span<const std::uint8_t, 4> bytes) {
  const std::uint32_t bits = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                             (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  // Values with the top bit set come out negative. For example, FF FF FF FF gives -1, since C++20
  // defines the conversion modulo 2^32.
  return static_cast<std::int32_t>(bits);
}

bool DateToBytes(TDateTime date, std::array<std::uint8_t, 3>& out) {
  TDateTime first = 0;
  TDateTime afterLast = 0;
  // The date is compared as a serial value against the first day of 1900 and the first day after
  // 2155.
  TryEncodeDate(kFirstWireYear, 1, 1, first);
  TryEncodeDate(kLastWireYear + 1, 1, 1, afterLast);
  // Also keeps NaN and huge values away from the calendar arithmetic.
  if (!(date >= first && date < afterLast)) return false;
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  out = {static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
         static_cast<std::uint8_t>(year - kFirstWireYear)};
  return true;
}

bool BytesToDate(std::span<const std::uint8_t, 3> bytes, TDateTime& out) {
  // Whether the day and month form a date is decided by TryEncodeDate. The year taken from the
  // byte always lies in 1900..2155.
  return TryEncodeDate(bytes[2] + kFirstWireYear, bytes[1], bytes[0], out);
}

std::string HexText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    // The high nibble comes first, so 0x0A gives "0A".
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

std::vector<std::uint8_t> PackASCII(std::string_view text, int nBytes) {
  if (nBytes <= 0) return {};
  // This is the number of characters the byte count holds, rounded down: 6 bytes hold 8 characters
  // and 4 bytes hold 5.
  const auto nChars = static_cast<std::size_t>(nBytes) * 4 / 3;
  // Whole groups of four characters; a tail group is padded with spaces and cut after packing.
  const std::size_t nGroups = (nChars + 3) / 4;
  std::vector<std::uint8_t> out;
  out.reserve(nGroups * 3);
  for (std::size_t g = 0; g < nGroups; ++g) {
    std::uint8_t v[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t pos = g * 4 + i;
      // Positions past the text or past nChars pack as spaces, so a long text is cut at nChars.
      v[i] = SixBitCode(pos < text.size() && pos < nChars ? static_cast<unsigned char>(text[pos])
                                                          : ' ');
    }
    // Four 6-bit codes fill 24 bits, which are written as three bytes, most significant first. For
    // example, "ABCD" (codes 1, 2, 3, 4) packs to 0x04 0x20 0xC4.
    out.push_back(static_cast<std::uint8_t>((v[0] << 2) | (v[1] >> 4)));
    out.push_back(static_cast<std::uint8_t>(((v[1] & 0x0F) << 4) | (v[2] >> 2)));
    out.push_back(static_cast<std::uint8_t>(((v[2] & 0x03) << 6) | v[3]));
  }
  // The bytes of the padding group past nBytes are dropped. For example, 4 bytes need two groups
  // (6 bytes), and only 4 are kept.
  out.resize(static_cast<std::size_t>(nBytes));
  return out;
}

std::string UnpackASCII(std::span<const std::uint8_t> bytes) {
  // This rounds down the same way PackASCII does, so a 4-byte field reads back as 5 characters.
  const std::size_t nChars = bytes.size() * 4 / 3;
  std::string text;
  text.reserve(nChars + 3);
  for (std::size_t g = 0; g < bytes.size(); g += 3) {
    // A short tail group reads as zero bits; only its whole characters are kept.
    const std::uint8_t b0 = bytes[g];
    const std::uint8_t b1 = g + 1 < bytes.size() ? bytes[g + 1] : 0;
    const std::uint8_t b2 = g + 2 < bytes.size() ? bytes[g + 2] : 0;
    text += CharOfSixBitCode(static_cast<std::uint8_t>(b0 >> 2));
    text += CharOfSixBitCode(static_cast<std::uint8_t>(((b0 & 0x03) << 4) | (b1 >> 4)));
    text += CharOfSixBitCode(static_cast<std::uint8_t>(((b1 & 0x0F) << 2) | (b2 >> 6)));
    text += CharOfSixBitCode(static_cast<std::uint8_t>(b2 & 0x3F));
  }
  // Characters built partly from the zero fill of a short group are dropped here.
  text.resize(nChars);
  return text;
}

bool Split_PV_Value(int units, float pv, SplitDistance& out) {
  switch (units) {
    case kUnitFeet:
    case kUnitMeters:
    case kUnitInches:
    case kUnitCentimeters:
      break;
    default:
      return false;
  }
  // The NaN test comes after the unit test, and both failures return before out is written.
  if (std::isnan(pv)) return false;
  switch (units) {
    case kUnitFeet:
      SplitFeet(pv, out);
      break;
    case kUnitMeters:
      SplitMetres(pv, out);
      break;
    default:  // inches and centimetres stay whole
      out.Value = pv;
      // SubValue_Unit is emptied so that a sub-unit left from an earlier feet or metres split does
      // not remain.
      out.Value_Unit = UnitName(units);
      out.SubValue = 0;
      out.SubValue_Unit.clear();
      break;
  }
  return true;
}

bool Split_Limit_Value(int units, float x, SplitDistance& out) {
  switch (units) {
    case kUnitFeet:
      SplitFeet(x, out);
      return true;
    case kUnitMeters:
      SplitMetres(x, out);
      return true;
    case kUnitInches:
      // Inches are shown as feet and inches: 30 inches gives 2 Feet and about 6 Inches.
      SplitFeet(static_cast<double>(x) * kFeetPerInch, out);
      return true;
    case kUnitCentimeters:
      // Centimetres are shown as metres and centimetres: 250 cm gives 2 Meters and about 50
      // Centimeters.
      SplitMetres(static_cast<double>(x) * kMetresPerCentimetre, out);
      return true;
    default:
      return false;
  }
}

float Distance_To_Inches(int units, float x) {
  switch (units) {
    case kUnitFeet:
      return x * 12.0f;
    case kUnitMeters:
      return Scaled(x, kInchesPerMetre);
    case kUnitInches:
      return x;
    case kUnitCentimeters:
      return Scaled(x, kInchesPerCentimetre);
    default:
      // Unknown codes give 0, not the input.
      return 0;
  }
}

void Convert_To_Feet(float& value, int Units) {
  switch (Units) {
    case kUnitMeters:
      value = Scaled(value, kFeetPerMetre);
      break;
    case kUnitInches:
      value = Scaled(value, kFeetPerInch);
      break;
    case kUnitCentimeters:
      value = Scaled(value, kFeetPerCentimetre);
      break;
    default:  // feet, and units that are not lengths we convert
      break;
  }
}

void Metric_To_Feet_Inches(float metres, float centimetres, float& feet, float& inches) {
  // Both parts go to centimetres and then to feet, with one rounding to float before the split.
  // For example, 1 m 0 cm is about 3.28084 ft, which gives 3 feet and about 3.37 inches.
  const auto total =
      static_cast<float>((static_cast<double>(metres) * 100.0 + static_cast<double>(centimetres)) *
                         kFeetPerCentimetre);
  SplitDistance split;
  SplitWhole(total, 12.0, split);
  feet = split.Value;
  inches = split.SubValue;
}

void Feet_Inches_To_Metric(float feet, float inches, float& metres, float& centimetres) {
  // For example, 6 ft 0 in is 72 in, about 1.8288 m, which splits into 1 metre and about 82.88
  // centimetres.
  const auto total = static_cast<float>(
      (static_cast<double>(feet) * 12.0 + static_cast<double>(inches)) * kMetresPerInch);
  SplitDistance split;
  SplitWhole(total, 100.0, split);
  metres = split.Value;
  centimetres = split.SubValue;
}

bool Combine_Distance(int units, float whole, float sub, float& distance) {
  switch (units) {
    case kUnitFeet:
      // For example, 5 feet and 6 inches gives 5.5.
      distance =
          static_cast<float>(static_cast<double>(whole) + static_cast<double>(sub) * (1.0 / 12.0));
      return true;
    case kUnitMeters:
      distance = static_cast<float>(static_cast<double>(whole) +
                                    static_cast<double>(sub) * kMetresPerCentimetre);
      return true;
    default:
      // Inches and centimetres have no split form, so distance is left unchanged for them.
      return false;
  }
}

std::string UnitName(int units) {
  switch (units) {
    case kUnitFeet:
      return "Feet";
    case kUnitMeters:
      return "Meters";
    case kUnitInches:
      return "Inches";
    case kUnitCentimeters:
      return "Centimeters";
    default:
      return {};
  }
}

}  // namespace tv
