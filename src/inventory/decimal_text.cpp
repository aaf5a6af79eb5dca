/*
 * Parses decimals as people type them by rebuilding the text as a plain string that
 * std::from_chars can read. Formats doubles with std::to_chars in fixed notation and then trims
 * trailing zeros. Both go through charconv, which does not depend on the locale.
 */
#include "inventory/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  text = Trimmed(text);
  std::string plain;
  bool digits = false;
  bool mark = false;
  // Keeps digits, turns the first "." or "," into ".", and keeps a leading "-". A leading "+" is
  // dropped because from_chars does not accept it. " -3,5 " becomes "-3.5", while "1,000.5" is
  // refused at its second mark.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      plain += c;
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
      plain += '.';
    } else if ((c == '-' || c == '+') && i == 0) {
      if (c == '-') plain += c;
    } else {
      return std::nullopt;
    }
  }
  // Refuses "", "-" or "." alone, which have no digit.
  if (!digits) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // The whole string must be consumed. A value too large for a double fails here as out of range.
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string DecimalText(double value, int places) {
  if (!std::isfinite(value)) return "";
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  if (error != std::errc()) return "";
  std::string text(buffer, end);
  // Trims only when there is a point, so "100" keeps its zeros: 2.500000 becomes "2.5" and
  // 3.000000 becomes "3".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative such as -0.001 with 2 places formats as "-0.00" and is trimmed to "-0", shown
  // as "0".
  if (text == "-0") text = "0";
  return text;
}

}  // namespace tv
