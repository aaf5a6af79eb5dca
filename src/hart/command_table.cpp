/*
 * Holds the program's known HART commands as one static table sorted by number, together with a
 * lookup from a command number to its row. CommandTable() hands out the whole table as a span.
 * FindCommand() builds, on its first call, a 256-slot array of pointers into that same table and
 * answers by direct indexing. Each row pairs a number with its name in the frame log, the
 * THART_Base member that reads its reply (or none), and two flags for how a request is laid out.
 */
#include "hart/command_table.h"

#include <array>

#include "hart/hart_base.h"

namespace tv {

// The array is a function-local static, initialised once on the first call, so every caller sees
// the same rows and the returned span stays valid for the rest of the program. Rows whose Reader
// is nullptr still count: FindCommand returns them, so the command is known even though its reply
// goes undecoded.
std::span<const CommandRow> CommandTable() {
  // Sorted by number. A name left empty is shown as "Command N"; a command without a reader is
  // accepted and decoded no further.
  static const std::array kRows{
      CommandRow{0, "Read Unique Identifier", &THART_Base::ReadCommand0, false, false},
      CommandRow{1, "Read Primary Variable", &THART_Base::ReadCommand1, true, false},
      CommandRow{2, "Read Loop Current And Percent Of Range", &THART_Base::ReadCommand2, true,
                 false},
      CommandRow{3, "Read Dynamic Variables And Loop Current", &THART_Base::ReadCommand3, true,
                 false},
      CommandRow{6, "Write Polling Address", &THART_Base::ReadCommand6, false, false},
      CommandRow{7, "Read Loop Configuration", &THART_Base::ReadCommand7, true, false},
      CommandRow{8, "Read Dynamic Variable Classifications", nullptr, true, false},
      CommandRow{9, "Read Device Variables With Status", nullptr, true, false},
      CommandRow{10, "", nullptr, true, false},
      CommandRow{11, "Read Unique Identifier Associated With Tag", nullptr, true, false},
      CommandRow{12, "Read Message", &THART_Base::ReadCommand12, true, false},
      CommandRow{13, "Read Tag, Descriptor, Date", &THART_Base::ReadCommand13, true, false},
      CommandRow{14, "Read Primary Variable Transducer Information", &THART_Base::ReadCommand14,
                 true, false},
      CommandRow{15, "Read Device Information", &THART_Base::ReadCommand15, true, false},
      CommandRow{16, "Read Final Assembly Number", &THART_Base::ReadCommand16, true, false},
      CommandRow{17, "Write Message", &THART_Base::ReadCommand17, false, false},
      CommandRow{18, "Write Tag, Descriptor, Date", &THART_Base::ReadCommand18, false, false},
      CommandRow{19, "Write Final Assembly Number", &THART_Base::ReadCommand19, false, false},
      CommandRow{20, "Read Long Tag", &THART_Base::ReadCommand20, true, false},
      CommandRow{21, "Read Unique Identifier Associated With Long Tag", &THART_Base::ReadCommand21,
                 false, false},
      CommandRow{22, "Write Long Tag", &THART_Base::ReadCommand22, false, false},
      CommandRow{34, "Write Primary Variable Damping Value", &THART_Base::ReadCommand34, false,
                 false},
      CommandRow{35, "Write Primary Variable Range Values", &THART_Base::ReadCommand35, false,
                 false},
      CommandRow{36, "Set Primary Variable Upper Range Value", &THART_Base::ReadCommand36, true,
                 false},
      CommandRow{37, "Set Primary Variable Lower Range Value", &THART_Base::ReadCommand37, true,
                 false},
      CommandRow{38, "Reset Configuration Changed Flag", &THART_Base::ReadCommand38, true, false},
      CommandRow{40, "Enter/Exit Fixed Current Mode", &THART_Base::ReadCommand40, false, false},
      CommandRow{42, "Perform Device Reset", &THART_Base::ReadCommand42, true, false},
      CommandRow{44, "Write Primary Variable Units", &THART_Base::ReadCommand44, false, false},
      CommandRow{47, "Write Low Dielectric", &THART_Base::ReadCommand47, false, false},
      CommandRow{48, "Read Additional Device Status", &THART_Base::ReadCommand48, true, false},
      CommandRow{59, "Write Number Of Response Preambles", &THART_Base::ReadCommand59, false,
                 false},
      CommandRow{123, "Write Memory Byte", &THART_Base::ReadCommand123, false, false},
      CommandRow{124, "Read Development Block", &THART_Base::ReadCommand124, false, true},
      CommandRow{125, "Read Sensor Calibration Data", &THART_Base::ReadCommand125, false, false},
      CommandRow{126, "Write Pipe 4/20 mA Range", nullptr, false, false},
      CommandRow{127, "Write Loss of Echo Alarm Current", &THART_Base::ReadCommand127, false, true},
      CommandRow{128, "Read Loss of Echo Time", &THART_Base::ReadCommand128, false, true},
      CommandRow{129, "Write Loss of Echo Time", &THART_Base::ReadCommand129, false, true},
      CommandRow{130, "Write Antenna Extension", &THART_Base::ReadCommand130, false, true},
      CommandRow{131, "20 mA Blanking", &THART_Base::ReadCommand131, false, true},
      CommandRow{132, "Pipe Control", &THART_Base::ReadCommand132, false, false},
      CommandRow{133, "Request Echo Profile", &THART_Base::ReadCommand133, false, true},
      CommandRow{134, "Read Echo Profile", &THART_Base::ReadCommand134, false, true},
      CommandRow{135, "Write Tankvista Mode", nullptr, false, true},
      CommandRow{136, "Push Button", &THART_Base::ReadCommand136, false, true},
      CommandRow{137, "Max. Temperature", &THART_Base::ReadCommand137, false, true},
      CommandRow{140, "Fixed Current", &THART_Base::ReadCommand140, false, false},
      CommandRow{141, "Read DAC 2", &THART_Base::ReadCommand141, false, true},
      CommandRow{147, "Flat Top Tank Echo Filter", &THART_Base::ReadCommand147, false, true},
      CommandRow{148, "Read Boot Counter", &THART_Base::ReadCommand148, false, false},
      CommandRow{149, "", &THART_Base::ReadCommand149, false, true},
      CommandRow{150, "Write Calibration Block", &THART_Base::ReadCommand150, false, false},
      CommandRow{151, "Reload HART", &THART_Base::ReadCommand151, false, false},
      CommandRow{152, "Write Pipe Calibration Echo Times", &THART_Base::ReadCommand152, false,
                 false},
      CommandRow{160, "Vaporized Liquid High Power", &THART_Base::ReadCommand160, false, false},
      CommandRow{161, "Solid/Liquid Materials", &THART_Base::ReadCommand161, false, false},
      CommandRow{199, "Read Debug Byte", &THART_Base::ReadCommand199, false, true},
      CommandRow{200, "Read Battery Sensor Status", &THART_Base::ReadCommand200, false, true},
      CommandRow{201, "", &THART_Base::ReadCommand201, false, false},
      CommandRow{202, "Write Serial Number", &THART_Base::ReadCommand202, false, false},
      CommandRow{203, "Clock", &THART_Base::ReadCommand203, false, false},
      CommandRow{204, "Data Logging", &THART_Base::ReadCommand204, false, false},
      CommandRow{205, "", &THART_Base::ReadCommand205, false, false},
  };
  // The array converts to a span implicitly. The span views the static storage rather than copying
  // it, which is why the array must outlive every caller.
  return kRows;
}

// Returns nullptr for any number outside 0 to 255 and for any byte with no row. Otherwise it
// returns a pointer into the static table that lives as long as the program.
const CommandRow* FindCommand(int number) {
  // A command number is one byte: found by its place, as fast as a switch.
  static const auto kByNumber = [] {
    // index{} sets every slot to nullptr, so a number with no row, for example 4 or 5, reads back
    // as nullptr.
    std::array<const CommandRow*, 256> index{};
    // Each row goes into the slot of its own number, and every number in the table is below 256,
    // so the write stays in range. If two rows shared a number, the later one would win. The
    // lambda runs once and indexes the same static array that CommandTable() returns.
    for (const CommandRow& row : CommandTable())
      index[static_cast<std::size_t>(row.Number)] = &row;
    return index;
  }();
  // Checked before the cast, because a negative int turned into size_t would wrap to a huge index.
  // For example, -1 and 256 both give nullptr.
  if (number < 0 || number >= static_cast<int>(kByNumber.size())) return nullptr;
  return kByNumber[static_cast<std::size_t>(number)];
}

}  // namespace tv
