/*
 * Holds OperationText to a table of command numbers: most get a fixed label, 150 gets the given
 * time appended, -1 gets an empty text, and 48 and 255 get none.
 */
#include <gtest/gtest.h>

#include "event/clock.h"
#include "tank/operation_text.h"

namespace tv {
namespace {

TEST(OperationText, NamesTheCommandLastHandedOut) {
  // Single-digit hour, minute and second, so command 150's label shows them zero-padded.
  const TDateTime now = EncodeDateTime(2026, 12, 13, 9, 5, 7);
  const std::vector<std::pair<int, std::optional<std::string>>> cases{
      {0, "Reading Unique Identifier"},
      {2, "Reading Current and Level"},
      {34, "Writing Damping Value "},
      {126, "Writing Pipe 4/20 mA Range"},
      {150, "Writing HART Calibration Data 09:05:07"},
      {151, "Reloading HART "},
      {-1, ""},
      {48, std::nullopt},  // the label keeps what it shows
      {255, std::nullopt},
  };
  for (const auto& [command, text] : cases)
    EXPECT_EQ(OperationText(command, now), text) << command;
}

}  // namespace
}  // namespace tv
