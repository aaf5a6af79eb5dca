#pragma once

#include <cstdint>
#include <optional>

#include "sim/frame.h"
#include "sim/sensor_state.h"
#include "sim/wire.h"

namespace tv::sim {

// HART response codes the sensors use.
namespace rc {
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooLarge = 3;
inline constexpr std::uint8_t kTooSmall = 4;
inline constexpr std::uint8_t kTooFewBytes = 5;
inline constexpr std::uint8_t kInvalidDate = 9;
inline constexpr std::uint8_t kLowerTooHigh = 9;
inline constexpr std::uint8_t kLowerTooLow = 10;
inline constexpr std::uint8_t kUpperTooHigh = 11;
inline constexpr std::uint8_t kLoopNotActive = 11;
inline constexpr std::uint8_t kUpperTooLow = 12;
inline constexpr std::uint8_t kInvalidMode = 12;
inline constexpr std::uint8_t kBothOutOfLimits = 13;
inline constexpr std::uint8_t kSpanTooSmall = 14;
inline constexpr std::uint8_t kInvalidUnits = 18;
inline constexpr std::uint8_t kInvalidSpan = 29;
inline constexpr std::uint8_t kBusy = 32;
inline constexpr std::uint8_t kNotImplemented = 64;
}  // namespace rc

// True for the response codes that are warnings: the command was carried out and its data
// come with the code.
bool isWarning(std::uint8_t code);

// What a command handler answers.
struct CommandReply {
  std::uint8_t code = 0;
  wire::Bytes data;
  // `data` is the length and data of the extended long form (used when it does not fit).
  bool profileTransfer = false;
  // Replaces the two status bytes (the echo sample of a profile, least significant first).
  std::optional<std::uint16_t> statusWord;
  bool rebootAfter = false;
  // The request was not for this sensor after all: no reply.
  bool silent = false;
};

struct CommandContext {
  SensorState& state;
  const Request& request;
  std::int64_t elapsedMs;

  DeviceRecord& record() { return state.record; }
  const wire::Bytes& data() const { return request.data; }
  ProcessValues process() const { return state.processAt(elapsedMs); }
  // A setting was written: the configuration-changed flag and counter move.
  void changed() {
    state.record.configChanged = true;
    ++state.record.configChangeCounter;
  }
};

inline CommandReply reply(wire::Bytes data = {}) {
  CommandReply out;
  out.data = std::move(data);
  return out;
}
inline CommandReply failure(std::uint8_t code) {
  CommandReply out;
  out.code = code;
  return out;
}
inline CommandReply silence() {
  CommandReply out;
  out.silent = true;
  return out;
}

using CommandHandler = CommandReply (*)(CommandContext&);

// The handler of a command on this model; nullptr when the model does not implement it.
CommandHandler findHandler(Model model, std::uint8_t command);

// The 22 data bytes of the identity (command 0, HART 7 layout).
wire::Bytes identityData(const DeviceRecord& record);

// Universal and common-practice commands.
CommandReply cmd0ReadIdentity(CommandContext&);
CommandReply cmd1ReadPrimaryVariable(CommandContext&);
CommandReply cmd2ReadCurrentAndPercent(CommandContext&);
CommandReply cmd3ReadDynamicVariables(CommandContext&);
CommandReply cmd6WritePollingAddress(CommandContext&);
CommandReply cmd7ReadLoopConfiguration(CommandContext&);
CommandReply cmd8ReadClassifications(CommandContext&);
CommandReply cmd9ReadDeviceVariables(CommandContext&);
CommandReply cmd11ReadIdentityByTag(CommandContext&);
CommandReply cmd12ReadMessage(CommandContext&);
CommandReply cmd13ReadTagDescriptorDate(CommandContext&);
CommandReply cmd14ReadSensorInformation(CommandContext&);
CommandReply cmd15ReadOutputInformation(CommandContext&);
CommandReply cmd16ReadFinalAssembly(CommandContext&);
CommandReply cmd17WriteMessage(CommandContext&);
CommandReply cmd18WriteTagDescriptorDate(CommandContext&);
CommandReply cmd19WriteFinalAssembly(CommandContext&);
CommandReply cmd20ReadLongTag(CommandContext&);
CommandReply cmd22WriteLongTag(CommandContext&);
CommandReply cmd34WriteDamping(CommandContext&);
CommandReply cmd35WriteRange(CommandContext&);
CommandReply cmd36SetUpperRange(CommandContext&);
CommandReply cmd37SetLowerRange(CommandContext&);
CommandReply cmd38ResetConfigurationChanged(CommandContext&);
CommandReply cmd40FixCurrent(CommandContext&);
CommandReply cmd42Reset(CommandContext&);
CommandReply cmd44WriteUnits(CommandContext&);
CommandReply cmd47WriteTransferFunction(CommandContext&);
CommandReply cmd48ReadAdditionalStatus(CommandContext&);
CommandReply cmd59WritePreambles(CommandContext&);

// Another maker's device: its primary variable in its own unit and range, and four dynamic
// variables.
CommandReply cmd1GenericPrimaryVariable(CommandContext&);
CommandReply cmd3GenericDynamicVariables(CommandContext&);
CommandReply cmd14GenericSensorInformation(CommandContext&);
CommandReply cmd15GenericOutputInformation(CommandContext&);

// The maker's commands.
CommandReply cmd123WriteMemory(CommandContext&);
CommandReply cmd125ReadRadarBlock(CommandContext&);
CommandReply cmd125ReadUltrasonicBlock(CommandContext&);
CommandReply cmd126WriteRangeEchoTimes(CommandContext&);
CommandReply cmd127WriteLoeCurrent(CommandContext&);
CommandReply cmd128ReadLoeTime(CommandContext&);
CommandReply cmd129WriteLoeTime(CommandContext&);
CommandReply cmd130WriteAntenna(CommandContext&);
CommandReply cmd131Blanking(CommandContext&);
CommandReply cmd132WritePipe(CommandContext&);
CommandReply cmd133RequestProfile(CommandContext&);
CommandReply cmd134ReadProfile(CommandContext&);
CommandReply cmd136Button(CommandContext&);
CommandReply cmd137MaxTemperature(CommandContext&);
CommandReply cmd140FixCurrentPermanently(CommandContext&);
CommandReply cmd147FlatTopFilter(CommandContext&);
CommandReply cmd148ReadBootCount(CommandContext&);
CommandReply cmd150WriteBlock(CommandContext&);
CommandReply cmd151ReloadHart(CommandContext&);
CommandReply cmd152WritePipeBlock(CommandContext&);
CommandReply cmd160VaporizedLiquid(CommandContext&);
CommandReply cmd161SolidLiquid(CommandContext&);

}  // namespace tv::sim
