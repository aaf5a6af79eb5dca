// Arbitrary bytes as a strapping table's CSV file (tank add/set --strapping): either refused
// with a reason, or a table that can be used, whose volume is finite and never falls with the
// level.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "inventory/strapping_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::StrappingTable table;
  try {
    table = tv::ParseStrappingCsv(text);
  } catch (const std::invalid_argument& e) {
    if (std::string_view(e.what()).empty()) __builtin_trap();
    return 0;
  }
  if (!tv::StrappingProblem(table).empty()) __builtin_trap();
  double last = -1;
  const double low = table.front().Level;
  const double high = table.back().Level;
  for (int i = 0; i <= 16; ++i) {
    const auto volume = tv::StrappingVolume(table, low + (high - low) * i / 16);
    if (!volume || !std::isfinite(*volume) || *volume < last - 1e-9 * std::abs(last)) {
      __builtin_trap();
    }
    last = *volume;
  }
  return 0;
}
