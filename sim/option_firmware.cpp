/*
 * Applies per-sensor firmware quirks to the option commands. blanking puts the unset value into a
 * successful reply until a nonzero write clears the flag. transferFunction maps a written 240 to
 * the code this firmware keeps. flatTopSetting and flatTopReply translate between the operation
 * byte, the stored setting and the reply byte, which carries extra flag bits.
 */
#include "sim/option_firmware.h"

#include "sim/commands.h"

namespace tv::sim::option_firmware {

namespace {

constexpr std::uint8_t kUnset = 2;
constexpr std::uint8_t kLowDielectricOn = 240;
constexpr std::uint8_t kWide = 2;
constexpr std::uint8_t kSettingBits = 0x03;

}  // namespace

CommandReply blanking(CommandContext& c, CommandReply setReply) {
  auto& f = c.record().options;
  if (!f.blankingUnset || setReply.code != 0) return setReply;
  // A write of zero leaves the flag set, so the reply still shows 2.
  if (c.data()[0] != 0) {
    f.blankingUnset = false;
    return setReply;
  }
  return reply({kUnset});
}

std::uint8_t transferFunction(const OptionFirmware& f, std::uint8_t written) {
  return written == kLowDielectricOn ? f.lowDielectricOn : written;
}

std::uint8_t flatTopSetting(const OptionFirmware& f, std::uint8_t operation) {
  // Operation 1 gives 0, 2 gives 1 and 3 gives 2; with wideFilterAsThree, that 2 becomes 3.
  const auto setting = static_cast<std::uint8_t>(operation - 1);
  return setting == kWide && f.wideFilterAsThree ? kWide + 1 : setting;
}

std::uint8_t flatTopReply(const OptionFirmware& f, std::uint8_t setting) {
  // Only the low two bits carry the setting: flags 0xF0 with setting 3 give 0xF3.
  return static_cast<std::uint8_t>((f.flatTopFlags & ~kSettingBits) | (setting & kSettingBits));
}

}  // namespace tv::sim::option_firmware
