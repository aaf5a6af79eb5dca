/*
 * Answers the maker's own commands for the radar and ultrasonic sensors. Each handler first checks
 * the request length and the leading operation byte. It then changes the DeviceRecord through the
 * context, calls changed() for every accepted write, and replies with the values now in force.
 * Block writes share writeMemory, and the on/off switches share onOffOption. The profile commands
 * 133 and 134 run a state machine with three phases: Idle, then Capturing until readyAtMs, then
 * Ready. finishCapture is called at the start of both commands to move Capturing to Ready once the
 * time has come.
 */
#include <algorithm>
#include <cmath>

#include "sim/commands.h"
#include "sim/echo_time.h"
#include "sim/loss_of_echo.h"

namespace tv::sim {

namespace {

using wire::Bytes;

// The only first data byte that commands 133 and 134 accept.
constexpr std::uint8_t kProfileOperation = 0xAA;
// Flags value in profile replies while a captured profile is Ready.
constexpr std::uint8_t kProfileReady = 64;
constexpr std::uint8_t kRead = 0;
constexpr std::uint8_t kDisable = 10;
constexpr std::uint8_t kOptionRead = 11;
constexpr std::uint8_t kEnable = 160;

// True when the request carries fewer than n data bytes.
bool tooFew(const CommandContext& c, std::size_t n) {
  return c.data().size() < n;
}

// The loss-of-echo alarm counts as active only with a current code other than kLoeNone and a
// nonzero delay.
bool loeActive(const DeviceRecord& r) {
  return r.loeCurrent != kLoeNone && r.loeMinutes != 0;
}

// The switches read with 0 (or 11) and set with 10 (off) or 160 (on).
CommandReply onOffOption(CommandContext& c, bool& option, std::uint8_t readCode) {
  // Opcode 10 or 160 writes the option and counts as a change, readCode only reads, and any other
  // value is refused. The single reply byte shows the value after any write, so opcode 160 replies
  // {1}.
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t op = c.data()[0];
  if (op == kDisable || op == kEnable) {
    option = op == kEnable;
    c.changed();
  } else if (op != readCode) {
    return failure(rc::kInvalidSelection);
  }
  return reply({static_cast<std::uint8_t>(option ? 1 : 0)});
}

// Block writes: [step,] address, length, payload; the reply repeats the request.
CommandReply writeMemory(CommandContext& c, std::array<std::uint8_t, kMemorySize>& memory,
                         std::size_t header) {
  // header is 2 for address and length, or 3 with a leading step byte. The address and length are
  // always the last two header bytes.
  if (tooFew(c, header)) return failure(rc::kTooFewBytes);
  const std::size_t address = c.data()[header - 2];
  const std::size_t length = c.data()[header - 1];
  if (tooFew(c, header + length)) return failure(rc::kTooFewBytes);
  // The range must fit the 256-byte page. Address 200 with length 60 ends at 260 and is refused
  // before anything is copied. A zero length writes nothing but still counts as a change.
  if (address + length > memory.size()) return failure(rc::kInvalidSelection);
  std::copy_n(c.data().begin() + static_cast<std::ptrdiff_t>(header), length,
              memory.begin() + static_cast<std::ptrdiff_t>(address));
  c.changed();
  // The echo includes any bytes the request carried beyond the payload.
  return reply(c.data());
}

void finishCapture(SensorState& s, std::int64_t elapsedMs) {
  auto& p = s.profile;
  // Does nothing unless a capture is running and its ready time has been reached.
  if (p.phase != ProfileState::Phase::Capturing || elapsedMs < p.readyAtMs) return;
  // The distance is taken at readyAtMs, not at the current time, so a late poll still gets the
  // profile as it stood when the capture finished.
  const double distance = s.processAt(p.readyAtMs).distanceInches;
  std::optional<double> falseEchoInches;
  if (s.falseEchoFeet) falseEchoInches = *s.falseEchoFeet * 12.0;
  p.profile = captureProfile(s.record, distance, s.noise, falseEchoInches);
  p.phase = ProfileState::Phase::Ready;
  // A fresh profile is undelivered, which stops command 133 from starting another capture until
  // command 134 has read this one.
  p.delivered = false;
  ++p.completed;
}

// A refused profile read still carries one flags byte, so it reads as "not ready".
CommandReply failureWithFlags(std::uint8_t code) {
  // The data is a single zero byte, which has no ready flag.
  CommandReply out = failure(code);
  out.data = {0};
  return out;
}

std::uint8_t profileFlags(const SensorState& s) {
  return s.profile.phase == ProfileState::Phase::Ready ? kProfileReady : 0;
}

void putDistanceEchoTimes(Bytes& out, const DeviceRecord& r) {
  // LRV echo time first, then URV, each cut to 16 bits and sent least significant byte first.
  wire::putU16Lsb(out, static_cast<std::uint16_t>(r.lrvEchoTime));
  wire::putU16Lsb(out, static_cast<std::uint16_t>(r.urvEchoTime));
}

std::uint8_t radarFlags(const DeviceRecord& r) {
  // Bit 0x01 is always set. 0x02 means a nonzero transfer function, 0x08 means pipe mode, and 0x10
  // means 20 mA blanking.
  std::uint8_t del4 = 0x01;
  if (r.transferFunction != 0) del4 |= 0x02;
  if (r.pipe) del4 |= 0x08;
  if (r.blanking20mA) del4 |= 0x10;
  return del4;
}

std::uint8_t radarBitflag(const DeviceRecord& r) {
  std::uint8_t bits = 0;
  // Antenna 2 sets 0x80, antenna 1 sets 0x08, and antenna 0 sets neither. A low loss-of-echo
  // current adds 0x40.
  if (r.antenna == 2) bits |= 0x80;
  if (r.antenna == 1) bits |= 0x08;
  if (r.loeCurrent == kLoeLow) bits |= 0x40;
  return bits;
}

}  // namespace

CommandReply cmd123WriteMemory(CommandContext& c) {
  return writeMemory(c, c.record().memory, 2);
}

// The block is 28 bytes, or 32 when softwareRevision is 2 or more. The calibration echo times go
// out in the order 30, 219, 126, 17, and are followed by the echo time of the upper sensor limit.
CommandReply cmd125ReadRadarBlock(CommandContext& c) {
  const auto& r = c.record();
  const auto& cal = r.calibration;
  Bytes out;
  for (const int et : {cal.et30, cal.et219, cal.et126, cal.et17})
    wire::putU16Lsb(out, static_cast<std::uint16_t>(et));
  wire::putU16Lsb(out, static_cast<std::uint16_t>(echoTimeFromInches(cal, false, r.uslInches)));
  // Damping is rounded to a whole byte and held within 0 to 255, so the default of 5.0 goes out as
  // 5.
  out.push_back(static_cast<std::uint8_t>(std::clamp(std::nearbyint(r.damping), 0.0f, 255.0f)));
  out.push_back(radarFlags(r));
  putDistanceEchoTimes(out, r);
  out.insert(out.end(), {r.serialDay, r.serialMonth, r.serialYear, r.serialSequence});
  wire::putU16Lsb(out, r.dac20mA);
  wire::putU16Lsb(out, r.dac4mA);
  out.push_back(radarBitflag(r));
  out.push_back(r.rangeUnit);
  // The time code is sent only while the alarm is active, and 0 otherwise.
  out.push_back(loeActive(r) ? loeTimeCode(r, r.loeMinutes) : 0);
  out.push_back(isCalibrated(r) ? 1 : 0);
  // Older firmware ends the block here.
  if (r.softwareRevision >= 2)
    out.insert(out.end(), {r.firmwareRevision, r.firmwareLsb, r.firmwareMsb, r.flatTopFilter});
  return reply(std::move(out));
}

// The options byte packs vaporized liquid 0x01, blanking 0x02, button 0x08, solid liquid 0x20 and
// low alarm current 0x40. Fourteen bytes, ending in four zeros, are followed by the 4-byte float
// maximum temperature.
CommandReply cmd125ReadUltrasonicBlock(CommandContext& c) {
  const auto& r = c.record();
  std::uint8_t options = 0;
  if (r.vaporizedLiquid) options |= 0x01;
  if (r.blanking20mA) options |= 0x02;
  if (r.buttonEnabled) options |= 0x08;
  if (r.solidLiquid) options |= 0x20;
  if (r.loeCurrent == kLoeLow) options |= 0x40;
  Bytes out{r.frequencyKHz,
            r.burstPower,
            r.filterSize,
            options,
            static_cast<std::uint8_t>(loeActive(r) ? r.loeMinutes : 0),
            r.firmwareRevision,
            r.firmwareLsb,
            r.firmwareMsb,
            r.firmwareFeatures,
            r.firmwareBuild,
            0,
            0,
            0,
            0};
  wire::putFloat(out, r.maxTemperatureC);
  return reply(std::move(out));
}

CommandReply cmd126WriteRangeEchoTimes(CommandContext& c) {
  // Layout: LRV echo time (bytes 0-1), URV echo time (2-3), unit (4), URV float (5-8), LRV float
  // (9-12). Only a non-distance unit or a NaN value is refused.
  if (tooFew(c, 13)) return failure(rc::kTooFewBytes);
  const auto& d = c.data();
  const std::uint8_t unit = d[4];
  const float urv = wire::getFloat(d, 5);
  const float lrv = wire::getFloat(d, 9);
  if (!isDistanceUnit(unit) || std::isnan(urv) || std::isnan(lrv))
    return failure(rc::kInvalidSelection);
  auto& r = c.record();
  r.rangeUnit = unit;
  // The range is stored in inches, so a URV of 1.0 in metres becomes about 39.37 inches.
  r.urvInches = urv * inchesPer(unit);
  r.lrvInches = lrv * inchesPer(unit);
  r.lrvEchoTime = wire::getU16Lsb(d, 0);
  r.urvEchoTime = wire::getU16Lsb(d, 2);
  c.changed();
  // The reply echoes only the 13 bytes that were parsed.
  return reply(Bytes(d.begin(), d.begin() + 13));
}

CommandReply cmd127WriteLoeCurrent(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t code = c.data()[0];
  // Exactly three codes are accepted: high, low and none.
  if (code != kLoeHigh && code != kLoeLow && code != kLoeNone)
    return failure(rc::kInvalidSelection);
  c.record().loeCurrent = code;
  c.changed();
  return reply({code});
}

CommandReply cmd128ReadLoeTime(CommandContext& c) {
  // Unlike the command-125 blocks, this reports the code for the stored minutes even while the
  // alarm is inactive.
  return reply({loeTimeCode(c.record(), c.record().loeMinutes)});
}

CommandReply cmd129WriteLoeTime(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t minutes = c.data()[0];
  // The limit is 3 minutes on radar and 4 otherwise. Zero is accepted, and it turns the alarm
  // inactive.
  if (minutes > maxLoeMinutes(c.record())) return failure(rc::kTooLarge);
  c.record().loeMinutes = minutes;
  c.changed();
  return reply({loeTimeCode(c.record(), minutes)});
}

CommandReply cmd130WriteAntenna(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t antenna = c.data()[0];
  // Only antennas 0, 1 and 2 are accepted.
  if (antenna > 2) return failure(rc::kInvalidSelection);
  c.record().antenna = antenna;
  c.changed();
  return reply({antenna});
}

CommandReply cmd131Blanking(CommandContext& c) {
  // onOffOption runs first, including any write and change count, and option_firmware::blanking
  // then receives its finished reply.
  return option_firmware::blanking(c, onOffOption(c, c.record().blanking20mA, kRead));
}

CommandReply cmd132WritePipe(CommandContext& c) {
  if (tooFew(c, 5)) return failure(rc::kTooFewBytes);
  const auto& d = c.data();
  // Byte 0 is 0 or 1 for pipe mode. Bytes 1-4 carry the LRV and URV echo times.
  if (d[0] > 1) return failure(rc::kInvalidSelection);
  auto& r = c.record();
  r.pipe = d[0] == 1;
  // The master has already scaled the range echo times for the new path.
  r.lrvEchoTime = wire::getU16Lsb(d, 1);
  r.urvEchoTime = wire::getU16Lsb(d, 3);
  c.changed();
  // The reply uses the same 0x08 pipe bit as the flags of the radar block.
  Bytes out{static_cast<std::uint8_t>(r.pipe ? 0x08 : 0x00)};
  putDistanceEchoTimes(out, r);
  return reply(std::move(out));
}

CommandReply cmd133RequestProfile(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  if (c.data()[0] != kProfileOperation) return failure(rc::kInvalidSelection);
  auto& s = c.state;
  // Finishing a due capture first means a capture whose time has passed counts as Ready here.
  finishCapture(s, c.elapsedMs);
  auto& p = s.profile;
  // A new capture starts only from Idle or after the Ready profile was read. While capturing, or
  // while a profile waits unread, the request changes nothing. For example, with profileBusyMs
  // 2000, a request at 5000 ms sets readyAtMs to 7000, and a request at 6000 replies flags 0.
  if (p.phase == ProfileState::Phase::Idle ||
      (p.phase == ProfileState::Phase::Ready && p.delivered)) {
    p.phase = ProfileState::Phase::Capturing;
    p.readyAtMs = c.elapsedMs + s.profileBusyMs;
  }
  return reply({p.completed, profileFlags(s)});
}

CommandReply cmd134ReadProfile(CommandContext& c) {
  auto& s = c.state;
  // The master reads any short 134 reply as "not ready": keep one data byte even on errors.
  if (tooFew(c, 1)) return failureWithFlags(rc::kTooFewBytes);
  if (c.data()[0] != kProfileOperation) return failureWithFlags(rc::kInvalidSelection);
  finishCapture(s, c.elapsedMs);
  // Until the profile is Ready, the reply is the single flags byte.
  if (s.profile.phase != ProfileState::Phase::Ready) return reply({profileFlags(s)});
  // The phase stays Ready, so another 134 returns the same profile, and only a following 133
  // starts a new capture.
  s.profile.delivered = true;
  CommandReply out = reply(encodeProfile(s.profile.profile));
  out.profileTransfer = true;
  // The echo sample replaces the two status bytes of this reply.
  out.statusWord = static_cast<std::uint16_t>(s.profile.profile.echoSample);
  return out;
}

CommandReply cmd136Button(CommandContext& c) {
  // The button switch reads with opcode 0.
  return onOffOption(c, c.record().buttonEnabled, kRead);
}

CommandReply cmd137MaxTemperature(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t op = c.data()[0];
  // Opcode 0 reads, and opcode 1 stores the current process temperature as the maximum.
  if (op > 1) return failure(rc::kInvalidSelection);
  auto& r = c.record();
  if (op == 1) {
    r.maxTemperatureC = c.process().temperatureC;
    c.changed();
  }
  Bytes out;
  wire::putFloat(out, r.maxTemperatureC);
  return reply(std::move(out));
}

CommandReply cmd140FixCurrentPermanently(CommandContext& c) {
  // Bytes 0-3 hold the current as a float and byte 4 holds the operation: 1 writes and 0 reads.
  if (tooFew(c, 5)) return failure(rc::kTooFewBytes);
  const float ma = wire::getFloat(c.data(), 0);
  const std::uint8_t op = c.data()[4];
  auto& r = c.record();
  if (op == 1) {
    if (std::isnan(ma)) return failure(rc::kInvalidSelection);
    // 0 mA clears the permanent fix. A value from 3.5 to 22.5 mA sets it and cancels any fix that
    // lasts until reboot. Clearing also counts as a change.
    if (ma == 0.0f) {
      r.fixedPermanent.reset();
    } else if (ma > 22.5f) {
      return failure(rc::kTooLarge);
    } else if (ma < 3.5f) {
      return failure(rc::kTooSmall);
    } else {
      r.fixedPermanent = ma;
      r.fixedUntilReboot.reset();
    }
    c.changed();
  } else if (op != kRead) {
    return failure(rc::kInvalidSelection);
  }
  // State: 1 signalling, 2 fixed until reboot, 4 fixed for good (or parked by multidrop).
  const std::uint8_t state = r.fixedUntilReboot                             ? 2
                             : (r.fixedPermanent || r.loopCurrentMode == 0) ? 4
                                                                            : 1;
  Bytes out;
  // The current reported is the loop current at this moment, not the value requested.
  wire::putFloat(out, c.process().loopCurrentMa);
  out.push_back(state);
  return reply(std::move(out));
}

CommandReply cmd147FlatTopFilter(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t op = c.data()[0];
  // Only opcodes 0 to 3 are accepted, and option_firmware maps each setting and the reply for this
  // firmware.
  if (op > 3) return failure(rc::kInvalidSelection);
  // 0 asks; 1, 2, 3 set off, narrow, wide.
  auto& r = c.record();
  if (op > 0) {
    r.flatTopFilter = option_firmware::flatTopSetting(r.options, op);
    c.changed();
  }
  return reply({option_firmware::flatTopReply(r.options, r.flatTopFilter)});
}

CommandReply cmd148ReadBootCount(CommandContext& c) {
  // The boot count fits one byte.
  return reply({c.record().bootCount});
}

CommandReply cmd150WriteBlock(CommandContext& c) {
  // Command 150 carries a leading step byte; command 152 has the same layout but writes the
  // separate pipe page.
  return writeMemory(c, c.record().memory, 3);
}

CommandReply cmd151ReloadHart(CommandContext&) {
  // Replies with no data and changes no state.
  return reply();
}

CommandReply cmd152WritePipeBlock(CommandContext& c) {
  return writeMemory(c, c.record().pipeMemory, 3);
}

CommandReply cmd160VaporizedLiquid(CommandContext& c) {
  // Firmware without the self-cleaning options refuses this before the request length is checked.
  // Here the read opcode is 11.
  if (c.record().options.noSelfCleaning) return failure(kFeatureMissing);
  return onOffOption(c, c.record().vaporizedLiquid, kOptionRead);
}

CommandReply cmd161SolidLiquid(CommandContext& c) {
  if (c.record().options.noSelfCleaning) return failure(kFeatureMissing);
  // Three bytes: opcode, filter size and burst power.
  if (tooFew(c, 3)) return failure(rc::kTooFewBytes);
  const auto& d = c.data();
  auto& r = c.record();
  if (d[0] == kEnable || d[0] == kDisable) {
    // The limits apply only to writes: filter size 1 to 10, burst power 3 to 120. Too large is
    // tested first, so filter size 0 with burst power 200 is refused as too large.
    if (d[1] > 10 || d[2] > 120) return failure(rc::kTooLarge);
    if (d[1] < 1 || d[2] < 3) return failure(rc::kTooSmall);
    r.solidLiquid = d[0] == kEnable;
    r.filterSize = d[1];
    r.burstPower = d[2];
    c.changed();
  } else if (d[0] != kOptionRead) {
    return failure(rc::kInvalidSelection);
  }
  return reply({static_cast<std::uint8_t>(r.solidLiquid ? 1 : 0), r.filterSize, r.burstPower});
}

}  // namespace tv::sim
