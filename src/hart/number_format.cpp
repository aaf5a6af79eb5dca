#include "hart/number_format.h"

#include <charconv>
#include <cmath>

namespace tv {

std::string FormatNumber(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  const double scale = std::pow(10.0, decimals);
  // Beyond 2^52 a double holds no fraction: rounding there would only lose digits.
  const double scaled = value * scale;
  const double rounded = std::abs(scaled) < 0x1p52 ? std::round(scaled) / scale : value;
  // to_chars, not printf: the GUI runs under the user's locale, and a reading is "1.5" there too.
  char text[400];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "NAN";
  std::string s(text, end);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0')
      s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace tv
