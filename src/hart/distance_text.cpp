/*
 * Turns a distance into display text: metres and centimetres become one number with its unit, and
 * any other unit falls back to the caller's whole value and unit name.
 */
#include "hart/distance_text.h"

#include "hart/encodings.h"
#include "hart/number_format.h"

namespace tv {

std::optional<std::string> Metric_Distance_Text(double value, int units) {
  switch (units) {
    case kUnitMeters:
      return FormatNumber(value, 3) + " m";
    case kUnitCentimeters:
      return FormatNumber(value, 1) + " cm";
    default:
      return std::nullopt;
  }
}

std::string Limit_Text(double value, int units, double wholeValue, const std::string& wholeUnit) {
  // The fallback string is built on every call, whether or not it is used.
  return Metric_Distance_Text(value, units).value_or(FormatNumber(wholeValue) + " " + wholeUnit);
}

}  // namespace tv
