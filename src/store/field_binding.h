/*
 * Binds a record's fields to SQL parameters and reads result columns back into the record, driven
 * by one list of field definitions. Each definition's Member is a variant of member pointers, and
 * the visited lambda picks the conversion by the member's type. NameList and AssignmentList build
 * the matching SQL text. Parameters and columns are numbered consecutively from first, so
 * BindFields and ReadFields must get the same list and starting index as the SQL built from it.
 * FitFields normalises a record in memory to what a save and reload would give.
 */
#pragma once

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>

#include "store/schema.h"
#include "store/sqlite_handle.h"
#include "store/text_codec.h"

namespace tv {

// Moves record fields into statement parameters and result columns into record fields, one
// field definition at a time, so that both directions follow the same column list.

// "A, B, C".
template <class R>
std::string NameList(std::span<const FieldDef<R>> fields) {
  std::string out;
  for (const auto& f : fields)
    out += (out.empty() ? "" : ", ") + std::string(f.Name);
  return out;
}

// "A = ?first, B = ?first+1, ...".
template <class R>
std::string AssignmentList(std::span<const FieldDef<R>> fields, int first) {
  std::string out;
  for (const auto& f : fields) {
    // With first 3 and fields A and B: "A = ?3, B = ?4".
    out += (out.empty() ? "" : ", ") + std::string(f.Name) + " = ?" + std::to_string(first++);
  }
  return out;
}

template <class R>
void BindFields(SqliteStatement& statement, int first, const R& record,
                std::span<const FieldDef<R>> fields) {
  int index = first;
  for (const auto& f : fields) {
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using V = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<V, std::string>) {
            // The text is converted from Latin-1 to UTF-8, with the field's Size passed along.
            statement.BindText(index, Latin1ToUtf8(value, static_cast<std::size_t>(f.Size)));
          } else if constexpr (std::is_floating_point_v<V>) {
            // A NaN is stored as NULL, and ReadFields turns NULL back into NaN.
            if (std::isnan(value)) {
              statement.BindNull(index);
            } else {
              statement.BindDouble(index, static_cast<double>(value));
            }
          } else {
            // Integers and bools both go as 64-bit integers.
            statement.BindInt(index, static_cast<long long>(value));
          }
        },
        f.Member);
    ++index;
  }
}

template <class R>
void ReadFields(const SqliteStatement& statement, int first, R& record,
                std::span<const FieldDef<R>> fields) {
  int column = first;
  for (const auto& f : fields) {
    std::visit(
        [&](auto member) {
          auto& value = record.*member;
          using V = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<V, std::string>) {
            value = Utf8ToLatin1(statement.ColumnText(column));
          } else if constexpr (std::is_floating_point_v<V>) {
            value = statement.ColumnIsNull(column) ? std::numeric_limits<V>::quiet_NaN()
                                                   : static_cast<V>(statement.ColumnDouble(column));
          } else if constexpr (std::is_same_v<V, bool>) {
            // Any nonzero stored value reads back as true.
            value = statement.ColumnInt(column) != 0;
          } else {
            value = static_cast<V>(statement.ColumnInt(column));
          }
        },
        f.Member);
    ++column;
  }
}

// The record as the file gives it back: texts cut to their sizes, every NaN the quiet one, no
// negative zero.
template <class R>
void FitFields(R& record, std::span<const FieldDef<R>> fields) {
  for (const auto& f : fields) {
    std::visit(
        [&](auto member) {
          auto& value = record.*member;
          using V = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<V, std::string>) {
            // Texts longer than the field's Size are cut, matching what a reload returns.
            if (value.size() > static_cast<std::size_t>(f.Size)) value.resize(f.Size);
          } else if constexpr (std::is_floating_point_v<V>) {
            if (std::isnan(value)) value = std::numeric_limits<V>::quiet_NaN();
            // Negative zero compares equal to zero, so assigning 0 turns it into positive zero.
            if (value == 0) value = 0;  // SQLite keeps no negative zero
          }
        },
        f.Member);
  }
}

}  // namespace tv
