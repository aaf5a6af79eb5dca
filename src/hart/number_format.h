#pragma once

#include <string>

namespace tv {

// A number as the pattern "0.###" shows it: at most three decimals, no trailing zeros.
std::string FormatNumber(double value);

}  // namespace tv
