#include "trace/command_names.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tv {
namespace {

using Entry = std::pair<int, std::string_view>;

// Sorted by number.
constexpr std::array kNames{
    Entry{0, "Read Unique Identifier"},
    Entry{1, "Read Primary Variable"},
    Entry{2, "Read Loop Current And Percent Of Range"},
    Entry{3, "Read Dynamic Variables And Loop Current"},
    Entry{6, "Write Polling Address"},
    Entry{7, "Read Loop Configuration"},
    Entry{8, "Read Dynamic Variable Classifications"},
    Entry{9, "Read Device Variables With Status"},
    Entry{11, "Read Unique Identifier Associated With Tag"},
    Entry{12, "Read Message"},
    Entry{13, "Read Tag, Descriptor, Date"},
    Entry{14, "Read Primary Variable Transducer Information"},
    Entry{15, "Read Device Information"},
    Entry{16, "Read Final Assembly Number"},
    Entry{17, "Write Message"},
    Entry{18, "Write Tag, Descriptor, Date"},
    Entry{19, "Write Final Assembly Number"},
    Entry{20, "Read Long Tag"},
    Entry{21, "Read Unique Identifier Associated With Long Tag"},
    Entry{22, "Write Long Tag"},
    Entry{34, "Write Primary Variable Damping Value"},
    Entry{35, "Write Primary Variable Range Values"},
    Entry{36, "Set Primary Variable Upper Range Value"},
    Entry{37, "Set Primary Variable Lower Range Value"},
    Entry{38, "Reset Configuration Changed Flag"},
    Entry{40, "Enter/Exit Fixed Current Mode"},
    Entry{42, "Perform Device Reset"},
    Entry{44, "Write Primary Variable Units"},
    Entry{47, "Write Low Dielectric"},
    Entry{48, "Read Additional Device Status"},
    Entry{59, "Write Number Of Response Preambles"},
    Entry{123, "Write Memory Byte"},
    Entry{124, "Read Development Block"},
    Entry{125, "Read Sensor Calibration Data"},
    Entry{126, "Write Pipe 4/20 mA Range"},
    Entry{127, "Write Loss of Echo Alarm Current"},
    Entry{128, "Read Loss of Echo Time"},
    Entry{129, "Write Loss of Echo Time"},
    Entry{130, "Write Antenna Extension"},
    Entry{131, "20 mA Blanking"},
    Entry{132, "Pipe Control"},
    Entry{133, "Request Echo Profile"},
    Entry{134, "Read Echo Profile"},
    Entry{135, "Write Tankvista Mode"},
    Entry{136, "Push Button"},
    Entry{137, "Max. Temperature"},
    Entry{140, "Fixed Current"},
    Entry{141, "Read DAC 2"},
    Entry{147, "Flat Top Tank Echo Filter"},
    Entry{148, "Read Boot Counter"},
    Entry{150, "Write Calibration Block"},
    Entry{151, "Reload HART"},
    Entry{152, "Write Pipe Calibration Echo Times"},
    Entry{160, "Vaporized Liquid High Power"},
    Entry{161, "Solid/Liquid Materials"},
    Entry{199, "Read Debug Byte"},
    Entry{200, "Read Battery Sensor Status"},
    Entry{202, "Write Serial Number"},
    Entry{203, "Clock"},
    Entry{204, "Data Logging"},
};

static_assert(std::is_sorted(kNames.begin(), kNames.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

}  // namespace

std::string CommandName(int command) {
  const auto it = std::lower_bound(kNames.begin(), kNames.end(), command,
                                   [](const Entry& e, int c) { return e.first < c; });
  if (it != kNames.end() && it->first == command) return std::string(it->second);
  return "Command " + std::to_string(command);
}

}  // namespace tv
