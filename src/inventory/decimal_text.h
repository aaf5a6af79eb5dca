#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// A decimal number as a person types it, whatever the locale: optional sign, digits with at most
// one "." or "," as the decimal mark (never a thousands separator); spaces around are allowed.
// Nothing for anything else ("1,000.5", "1e3", "", "nan").
std::optional<double> ParseDecimal(std::string_view text);

// `value` with "." as the decimal mark and up to `places` decimals, trailing zeros dropped.
std::string DecimalText(double value, int places = 6);

}  // namespace tv
