/*
 * Tests the strapping table. Volume is interpolated linearly between (level, volume) points, with
 * none outside the table or with fewer than two points. Validation problems are named, and CSV is
 * read and written with a header, comma or semicolon separators, and comma decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "inventory/strapping_table.h"

namespace tv {
namespace {

const StrappingTable kTable{{0, 0}, {1, 100}, {2, 250}, {4, 650}};

TEST(StrappingTable, AtAPointItsVolumeAndBetweenPointsLinear) {
  struct Case {
    double Level;
    double Volume;
  };
  for (const Case c : {Case{0, 0}, Case{1, 100}, Case{4, 650}, Case{0.5, 50}, Case{1.5, 175},
                       Case{3, 450}, Case{3.99, 648}}) {
    EXPECT_NEAR(StrappingVolume(kTable, c.Level).value(), c.Volume, 1e-9) << c.Level;
  }
}

TEST(StrappingTable, OutsideTheTableThereIsNoVolume) {
  EXPECT_FALSE(StrappingVolume(kTable, -0.01));
  EXPECT_FALSE(StrappingVolume(kTable, 4.01));
  EXPECT_FALSE(StrappingVolume(kTable, NAN));
  // A single point gives no volume, even at its own level.
  EXPECT_FALSE(StrappingVolume({{1, 1}}, 1));
}

TEST(StrappingTable, ProblemsAreNamed) {
  struct Case {
    StrappingTable Table;
    const char* Problem;
  };
  for (const auto& c : {
           // Levels must rise strictly, while volumes may stay flat; the last table is valid.
           Case{{{0, 0}}, "a strapping table needs at least two points"},
           Case{{{0, 0}, {2, 5}, {1, 7}}, "the levels must rise: 1 follows 2"},
           Case{{{0, 0}, {1, 5}, {1, 7}}, "the levels must rise: 1 follows 1"},
           Case{{{0, 0}, {1, 5}, {2, 4.5}}, "the volumes must not fall: 4.5 follows 5"},
           Case{{{-1, 0}, {1, 5}}, "levels and volumes cannot be negative"},
           Case{{{0, 0}, {1, NAN}}, "a point is not a number"},
           Case{{{0, 0}, {1, 5}, {2, 5}}, ""},
       }) {
    EXPECT_EQ(StrappingProblem(c.Table), c.Problem);
  }
}

TEST(StrappingTable, CsvWithAHeaderCommasOrSemicolonsReadsAndWritesBack) {
  EXPECT_EQ(ParseStrappingCsv("level,volume\n0,0\n1.5,120\r\n3,400\n\n"),
            (StrappingTable{{0, 0}, {1.5, 120}, {3, 400}}));
  // With semicolons separating the fields, the comma is free to be the decimal mark, and the
  // header line is skipped.
  EXPECT_EQ(ParseStrappingCsv("Höhe;Volumen\n0;0\n1,5;120,25\n"),
            (StrappingTable{{0, 0}, {1.5, 120.25}}));
  // Writing the table and reading it back gives the same points.
  EXPECT_EQ(ParseStrappingCsv(StrappingCsv(kTable)), kTable);
}

TEST(StrappingTable, BadCsvNamesTheLineAndTheProblem) {
  struct Case {
    const char* Csv;
    const char* Message;
  };
  for (const auto& c : {
           // Lines are counted from 1. "1,000.5,6" splits at both commas into three fields, so it
           // is not a level and a volume.
           Case{"0,0\n1,5\nabc,7\n", "line 3 is not a level and a volume: \"abc,7\""},
           Case{"0,0\n1,5,6\n", "line 2 is not a level and a volume: \"1,5,6\""},
           Case{"0,0\n1,000.5,6\n", "line 2 is not a level and a volume: \"1,000.5,6\""},
           Case{"level,volume\n", "a strapping table needs at least two points"},
           Case{"0,0\n2,5\n1,6\n", "the levels must rise: 1 follows 2"},
       }) {
    // Parse errors and table problems are both thrown as std::invalid_argument with the message in
    // what().
    try {
      ParseStrappingCsv(c.Csv);
      ADD_FAILURE() << c.Csv << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

}  // namespace
}  // namespace tv
