/*
 * Reads, checks, evaluates and writes strapping tables of level-to-volume points.
 * ParseStrappingCsv splits text into lines, parses each with ParseLine and ParseDecimal, and
 * validates the result with StrappingProblem. StrappingVolume depends on the ordering that check
 * enforces for its binary search and interpolation. StrappingCsv writes a table in a form
 * ParseStrappingCsv reads back.
 */
#include "inventory/strapping_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "inventory/decimal_text.h"

namespace tv {
namespace {

// Splits on "\n" only and leaves "\r" for Blank and ParseDecimal to trim. "a\nb\n" gives "a" and
// "b", while "a\n\nb" keeps the empty line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The two fields of a line; ";" or a tab separates when present, "," otherwise.
std::optional<StrappingPoint> ParseLine(std::string_view line) {
  // A ";" is looked for first so "2,5;100,0" can use "," as the decimal mark. Without ";" or a
  // tab, "," separates, as in "2.5,100".
  char separator = ',';
  if (line.find(';') != std::string_view::npos)
    separator = ';';
  else if (line.find('\t') != std::string_view::npos)
    separator = '\t';
  const std::size_t at = line.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  // A second separator refuses the line, so "1,5,100" fails rather than being split by guesswork.
  if (line.find(separator, at + 1) != std::string_view::npos) return std::nullopt;
  const auto level = ParseDecimal(line.substr(0, at));
  const auto volume = ParseDecimal(line.substr(at + 1));
  if (!level || !volume) return std::nullopt;
  return StrappingPoint{*level, *volume};
}

}  // namespace

std::string StrappingProblem(const StrappingTable& table) {
  // Checks run point by point, and the first problem found is the one returned.
  if (table.size() < 2) return "a strapping table needs at least two points";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& p = table[i];
    if (!std::isfinite(p.Level) || !std::isfinite(p.Volume)) return "a point is not a number";
    if (p.Level < 0 || p.Volume < 0) return "levels and volumes cannot be negative";
    if (i == 0) continue;
    const auto& before = table[i - 1];
    // Strictly rising levels keep the interpolation divisor in StrappingVolume from being zero.
    if (p.Level <= before.Level) {
      return "the levels must rise: " + DecimalText(p.Level) + " follows " +
             DecimalText(before.Level);
    }
    if (p.Volume < before.Volume) {
      return "the volumes must not fall: " + DecimalText(p.Volume) + " follows " +
             DecimalText(before.Volume);
    }
  }
  return "";
}

std::optional<double> StrappingVolume(const StrappingTable& table, double level) {
  if (table.size() < 2 || std::isnan(level)) return std::nullopt;
  // Within this range lower_bound always finds a point. A level equal to the first point's level
  // returns at the exact match, so above - 1 is never before the first point.
  if (level < table.front().Level || level > table.back().Level) return std::nullopt;
  const auto above =
      std::lower_bound(table.begin(), table.end(), level,
                       [](const StrappingPoint& p, double wanted) { return p.Level < wanted; });
  if (above->Level == level) return above->Volume;
  const auto below = above - 1;
  // With points (1, 100) and (3, 300), level 2 gives a share of 0.5 and a volume of 200.
  const double share = (level - below->Level) / (above->Level - below->Level);
  return below->Volume + share * (above->Volume - below->Volume);
}

StrappingTable ParseStrappingCsv(std::string_view text) {
  StrappingTable table;
  const auto lines = Lines(text);
  bool first = true;
  // The first non-blank line is skipped if it fails to parse and is taken as data if it parses. A
  // later failing line throws with its 1-based number, blank lines counted.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Blank(lines[i])) continue;
    const auto point = ParseLine(lines[i]);
    const bool header = first;
    first = false;
    if (point) {
      table.push_back(*point);
    } else if (!header) {
      throw std::invalid_argument("line " + std::to_string(i + 1) +
                                  " is not a level and a volume: \"" + std::string(lines[i]) +
                                  "\"");
    }
  }
  // An empty text, or one with just a header, fails here as needing at least two points.
  if (const std::string problem = StrappingProblem(table); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  return table;
}

std::string StrappingCsv(const StrappingTable& table) {
  // The header line is one ParseStrappingCsv skips on reading back. Values are written with up to
  // six decimals.
  std::string csv = "level,volume\n";
  for (const auto& p : table)
    csv += DecimalText(p.Level) + "," + DecimalText(p.Volume) + "\n";
  return csv;
}

}  // namespace tv
