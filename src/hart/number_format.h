#pragma once

#include <string>

namespace tv {

// A number as the patterns "0.###" (decimals 3), "0.##", "0.#" and "0." show it: at most that
// many decimals, halves rounded away from zero, no trailing zeros, never "-0".
std::string FormatNumber(double value, int decimals = 3);

}  // namespace tv
