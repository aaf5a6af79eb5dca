#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.h"

namespace tv {

using StrappingTable = std::vector<StrappingPoint>;

// Why a table cannot be used ("the levels must rise: 2 follows 3"), or empty when it can: at
// least two points, finite values, no negative one, levels rising strictly, volumes never falling.
std::string StrappingProblem(const StrappingTable& table);

// The content at `level`, linear between the points; nothing outside the table.
std::optional<double> StrappingVolume(const StrappingTable& table, double level);

// A table read from CSV text: one "level,volume" (or "level;volume") per line; a first line
// that is not numbers is a header; "," may be the decimal mark when ";" separates. Throws
// std::invalid_argument naming the line for anything else, and for a table StrappingProblem
// refuses.
StrappingTable ParseStrappingCsv(std::string_view text);
// "level,volume" header and one line per point, "." as the decimal mark.
std::string StrappingCsv(const StrappingTable& table);

}  // namespace tv
