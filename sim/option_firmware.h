#pragma once

#include <cstdint>

namespace tv::sim {

struct CommandContext;
struct CommandReply;

// Where the firmware of one sensor handles its options differently from the usual: sensors in
// the field differ in these, and the master has to cope with each. In-process only (tests set
// them on the sensor's record).
struct OptionFirmware {
  // The 20 mA blanking has never been set: command 131 reads 2 until it is written.
  bool blankingUnset = false;
  // The transfer-function code kept (and reported by 15 and 47) while the low-dielectric filter
  // is on; the master writes 240.
  std::uint8_t lowDielectricOn = 240;
  // The wide flat-top filter is kept (and reported) as 3 rather than 2.
  bool wideFilterAsThree = false;
  // Flag bits above the two setting bits in the reply to command 147.
  std::uint8_t flatTopFlags = 0;
  // No self-cleaning: commands 160 and 161 are refused with a response code the maker's
  // firmware uses for a device-specific command it does not have.
  bool noSelfCleaning = false;
};

// The response code of a device-specific command the firmware does not have (HART "device-
// specific command error"); the master has no text for it in these commands' group.
inline constexpr std::uint8_t kFeatureMissing = 6;

// The option commands' firmware differences, applied by their handlers.
namespace option_firmware {
// 131: the reply's value while the blanking has never been set; a write sets it.
CommandReply blanking(CommandContext& c, CommandReply setReply);
// 47: the code kept for a written transfer function.
std::uint8_t transferFunction(const OptionFirmware& f, std::uint8_t written);
// 147: the setting kept for a write of `operation` (1 off, 2 narrow, 3 wide), and the reply byte.
std::uint8_t flatTopSetting(const OptionFirmware& f, std::uint8_t operation);
std::uint8_t flatTopReply(const OptionFirmware& f, std::uint8_t setting);
}  // namespace option_firmware

}  // namespace tv::sim
