/*
 * Implements the commands the simulated sensor answers, each as a function from a command context
 * to a CommandReply. Readers build reply bytes from the device record and from the process values
 * the context gives for the current time. Writers check the request length with tooFew, validate
 * the fields, store them in the record and call changed(), and several answer by calling the
 * matching read so the reply echoes what was stored. Failures return before the record is touched,
 * and range writes all go through rangeProblem and setRange so the limit checks, echo-time update
 * and small-span warning stay in one place.
 */
#include <algorithm>
#include <cmath>

#include "sim/commands.h"
#include "sim/echo_time.h"

namespace tv::sim {

namespace {

using wire::Bytes;

constexpr std::uint8_t kUniversalRevision = 7;
constexpr std::uint8_t kNotUsed = 250;
constexpr std::uint8_t kAlarmNone = 251;

// Record distances are kept in inches; this divides by the unit's inches-per-unit factor, so 24
// inches in a unit worth 12 inches is sent as 2.0.
float inUnit(double inches, std::uint8_t unit) {
  return static_cast<float>(inches / inchesPer(unit));
}

// True when the request data is shorter than n bytes; longer data is not an error.
bool tooFew(const CommandContext& c, std::size_t n) {
  return c.data().size() < n;
}

// Lays out the identity reply shared by commands 0 and 11; the byte order is fixed, so inserting
// or moving a field shifts every later one.
void putIdentity(Bytes& out, const DeviceRecord& r) {
  out.push_back(254);
  wire::putU16Msb(out, r.deviceType);
  out.push_back(r.preambles);  // preambles the sensor wants in requests
  out.push_back(kUniversalRevision);
  out.push_back(r.deviceRevision);
  out.push_back(r.softwareRevision);
  // Only the low five bits of the revision survive the shift and cast.
  out.push_back(static_cast<std::uint8_t>(r.hardwareRevision << 3));  // Bell 202 current loop
  out.push_back(0);                                                   // flags
  // The 24-bit device id goes out most significant byte first; any bits above 23 are dropped.
  out.push_back(static_cast<std::uint8_t>(r.deviceId >> 16));
  out.push_back(static_cast<std::uint8_t>(r.deviceId >> 8));
  out.push_back(static_cast<std::uint8_t>(r.deviceId));
  out.push_back(r.preambles);  // preambles it sends in replies
  // Device variables: distance and temperature; another maker's device has four.
  out.push_back(r.model == Model::Generic ? 4 : 2);
  wire::putU16Msb(out, r.configChangeCounter);
  out.push_back(0);  // extended device status
  wire::putU16Msb(out, r.manufacturer);
  wire::putU16Msb(out, r.manufacturer);  // private label distributor
  out.push_back(1);                      // process automation device
}

std::uint8_t alarmSelection(const DeviceRecord& r) {
  // kLoeNone in the record is reported as kAlarmNone; any other stored value is sent as it is.
  return r.loeCurrent == kLoeNone ? kAlarmNone : r.loeCurrent;
}

// Serial number packed as the maker does: day(5 bits) month(4) year(5) then the sequence.
void putSerial(Bytes& out, const DeviceRecord& r) {
  // Example: day 15, month 6, year 20 gives first byte 15<<3 | 6>>1 = 123 and second byte (6&1)<<7
  // | 20 = 20.
  out.push_back(static_cast<std::uint8_t>((r.serialDay << 3) | (r.serialMonth >> 1)));
  out.push_back(static_cast<std::uint8_t>(((r.serialMonth & 1) << 7) | (r.serialYear & 0x1F)));
  out.push_back(r.serialSequence);
}

void putVariable(Bytes& out, std::uint8_t unit, float value) {
  out.push_back(unit);
  wire::putFloat(out, value);
}

// Device variables by code: 0 distance, 1 temperature, and the HART dynamic aliases.
struct Variable {
  // Classification, unit code and value of one device variable as cmd9 reports it.
  std::uint8_t classification;
  std::uint8_t unit;
  float value;
};
// Codes 0 and 246 both give the distance in pvUnit, 1 and 247 the temperature, 244 percent of
// range and 245 loop current; any other code yields nullopt, which cmd9 reports as not used.
std::optional<Variable> deviceVariable(const CommandContext& c, std::uint8_t code) {
  const auto& r = c.state.record;
  const auto p = c.process();
  switch (code) {
    case 0:
    case 246:
      return Variable{69, r.pvUnit, inUnit(p.distanceInches, r.pvUnit)};
    case 1:
    case 247:
      return Variable{64, kDegreesCelsius, p.temperatureC};
    case 244:
      return Variable{0, 57, p.percentOfRange};
    case 245:
      return Variable{0, 39, p.loopCurrentMa};
    default:
      return std::nullopt;
  }
}

// Checks a new range against the sensor's limits; 0 when it is acceptable.
std::uint8_t rangeProblem(const DeviceRecord& r, double urv, double lrv) {
  // Each end is compared against the sensor limits in inches; a value exactly at a limit is
  // accepted.
  const bool lrvHigh = lrv > r.uslInches, lrvLow = lrv < r.lslInches;
  const bool urvHigh = urv > r.uslInches, urvLow = urv < r.lslInches;
  // When both ends are out, one combined code takes precedence over the four single-end codes; lrv
  // below lsl with urv above usl gives kBothOutOfLimits.
  if ((lrvHigh || lrvLow) && (urvHigh || urvLow)) return rc::kBothOutOfLimits;
  if (lrvHigh) return rc::kLowerTooHigh;
  if (lrvLow) return rc::kLowerTooLow;
  if (urvHigh) return rc::kUpperTooHigh;
  if (urvLow) return rc::kUpperTooLow;
  // Equal ends are refused only after the limit checks pass; a reversed range with urv below lrv
  // is not refused here.
  if (urv == lrv) return rc::kInvalidSpan;
  return 0;
}

// Applies a new range; a span below the minimum is taken with a warning.
CommandReply setRange(CommandContext& c, double urv, double lrv, Bytes data) {
  auto& r = c.record();
  // A refused range leaves the record untouched.
  if (const auto problem = rangeProblem(r, urv, lrv)) return failure(problem);
  r.urvInches = urv;
  r.lrvInches = lrv;
  // The range echo times depend on urv and lrv, so they are refreshed whenever either changes.
  updateRangeEchoTimes(r);
  c.changed();
  CommandReply out = reply(std::move(data));
  // A narrow span is still stored and only the reply code becomes the warning; urv 10, lrv 9 with
  // a 2 inch minimum keeps the new range and answers kSpanTooSmall. abs makes reversed ranges
  // count too.
  if (std::abs(urv - lrv) < r.minSpanInches) out.code = rc::kSpanTooSmall;
  return out;
}

}  // namespace

// Lets code outside this file reuse the identity layout that command 0 sends.
wire::Bytes identityData(const DeviceRecord& record) {
  Bytes out;
  putIdentity(out, record);
  return out;
}

CommandReply cmd0ReadIdentity(CommandContext& c) {
  return reply(identityData(c.record()));
}

CommandReply cmd1ReadPrimaryVariable(CommandContext& c) {
  const auto& r = c.record();
  Bytes out;
  putVariable(out, r.pvUnit, inUnit(c.process().distanceInches, r.pvUnit));
  return reply(std::move(out));
}

CommandReply cmd2ReadCurrentAndPercent(CommandContext& c) {
  const auto p = c.process();
  Bytes out;
  wire::putFloat(out, p.loopCurrentMa);
  wire::putFloat(out, p.percentOfRange);
  return reply(std::move(out));
}

CommandReply cmd3ReadDynamicVariables(CommandContext& c) {
  const auto& r = c.record();
  const auto p = c.process();
  Bytes out;
  wire::putFloat(out, p.loopCurrentMa);
  putVariable(out, r.pvUnit, inUnit(p.distanceInches, r.pvUnit));
  putVariable(out, kDegreesCelsius, p.temperatureC);
  return reply(std::move(out));
}

CommandReply cmd6WritePollingAddress(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t address = c.data()[0];
  // Addresses above 63 are refused before any write.
  if (address > 63) return failure(rc::kInvalidSelection);
  // A master of an older revision sends the address alone: then address 0 means a signalling
  // loop and any other address a multidropped one.
  const std::uint8_t mode = c.data().size() >= 2 ? c.data()[1] : (address == 0 ? 1 : 0);
  // With two data bytes the master gives the mode, which must be 0 or 1; a lone {5} gives mode 0
  // and a lone {0} gives mode 1.
  if (mode > 1) return failure(rc::kInvalidMode);
  auto& r = c.record();
  r.pollingAddress = address;
  r.loopCurrentMode = mode;
  if (mode == 1) {
    // Signalling again: whatever fixed the current is over.
    r.fixedUntilReboot.reset();
    r.fixedPermanent.reset();
  }
  c.changed();
  // Echoes the address and the mode in effect, including a mode derived from a one-byte request.
  return reply({address, mode});
}

CommandReply cmd7ReadLoopConfiguration(CommandContext& c) {
  return reply({c.record().pollingAddress, c.record().loopCurrentMode});
}

CommandReply cmd8ReadClassifications(CommandContext&) {
  // Fixed classifications; the first two match those deviceVariable gives for distance and
  // temperature.
  return reply({69, 64, 0, 0});
}

CommandReply cmd9ReadDeviceVariables(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  // One extended-status byte, then an 8-byte entry per slot: code, classification, unit, four
  // float bytes and a status byte.
  Bytes out{0};  // extended device status
  // At most eight slots are answered; extra codes in the request are ignored.
  for (std::size_t slot = 0; slot < std::min<std::size_t>(c.data().size(), 8); ++slot) {
    const std::uint8_t code = c.data()[slot];
    out.push_back(code);
    if (const auto v = deviceVariable(c, code)) {
      out.push_back(v->classification);
      putVariable(out, v->unit, v->value);
      out.push_back(0xC0);  // good, not limited
    } else {
      out.push_back(0);
      out.push_back(kNotUsed);
      wire::putNoValue(out);
      out.push_back(0x30);  // bad, constant
    }
  }
  // Time of day in 1/32 ms.
  const auto stamp = static_cast<std::uint32_t>((c.elapsedMs % 86'400'000) * 32);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(stamp >> shift));
  return reply(std::move(out));
}

CommandReply cmd11ReadIdentityByTag(CommandContext& c) {
  // Six bytes hold the eight packed tag characters; a different tag gets no reply at all, not an
  // error, so only the matching sensor answers.
  if (tooFew(c, 6)) return failure(rc::kTooFewBytes);
  const Bytes tag = wire::packAscii(c.record().tag, 8);
  // Packing upper-cases the stored tag, so a lower-case stored tag matches its upper-case packed
  // form.
  if (!std::equal(tag.begin(), tag.end(), c.data().begin())) return silence();
  return reply(identityData(c.record()));
}

CommandReply cmd12ReadMessage(CommandContext& c) {
  return reply(wire::packAscii(c.record().message, 32));
}

CommandReply cmd13ReadTagDescriptorDate(CommandContext& c) {
  const auto& r = c.record();
  Bytes out = wire::packAscii(r.tag, 8);
  const Bytes descriptor = wire::packAscii(r.descriptor, 16);
  out.insert(out.end(), descriptor.begin(), descriptor.end());
  // Day, month and year since 1900, the same three bytes cmd18 accepts.
  out.insert(out.end(), {r.date.day, r.date.month, r.date.yearSince1900});
  return reply(std::move(out));
}

CommandReply cmd14ReadSensorInformation(CommandContext& c) {
  const auto& r = c.record();
  Bytes out;
  putSerial(out, r);
  out.push_back(r.pvUnit);
  // Limits and minimum span are given in pvUnit, not rangeUnit.
  wire::putFloat(out, inUnit(r.uslInches, r.pvUnit));
  wire::putFloat(out, inUnit(r.lslInches, r.pvUnit));
  wire::putFloat(out, inUnit(r.minSpanInches, r.pvUnit));
  return reply(std::move(out));
}

CommandReply cmd15ReadOutputInformation(CommandContext& c) {
  const auto& r = c.record();
  // The URV and LRV that follow use rangeUnit, which cmd35 and cmd44 set.
  Bytes out{alarmSelection(r), r.transferFunction, r.rangeUnit};
  wire::putFloat(out, inUnit(r.urvInches, r.rangeUnit));
  wire::putFloat(out, inUnit(r.lrvInches, r.rangeUnit));
  wire::putFloat(out, r.damping);
  out.insert(out.end(), {r.writeProtect, kNotUsed, r.analogFlags});
  return reply(std::move(out));
}

CommandReply cmd16ReadFinalAssembly(CommandContext& c) {
  Bytes out;
  wire::putU24Msb(out, c.record().finalAssembly);
  return reply(std::move(out));
}

CommandReply cmd17WriteMessage(CommandContext& c) {
  if (tooFew(c, 24)) return failure(rc::kTooFewBytes);
  // Only the first 24 bytes are unpacked, giving 32 characters; the reply repacks them through
  // cmd12.
  c.record().message = wire::unpackAscii(std::span(c.data()).first(24));
  c.changed();
  return cmd12ReadMessage(c);
}

CommandReply cmd18WriteTagDescriptorDate(CommandContext& c) {
  if (tooFew(c, 21)) return failure(rc::kTooFewBytes);
  const auto& d = c.data();
  // The date follows 6 tag bytes and 12 descriptor bytes; an invalid date refuses the whole write,
  // tag and descriptor included.
  const wire::Date date{d[18], d[19], d[20]};
  if (!wire::isValidDate(date)) return failure(rc::kInvalidDate);
  auto& r = c.record();
  r.tag = wire::unpackAscii(std::span(d).first(6));
  r.descriptor = wire::unpackAscii(std::span(d).subspan(6, 12));
  r.date = date;
  c.changed();
  return cmd13ReadTagDescriptorDate(c);
}

CommandReply cmd19WriteFinalAssembly(CommandContext& c) {
  if (tooFew(c, 3)) return failure(rc::kTooFewBytes);
  c.record().finalAssembly = wire::getU24Msb(c.data(), 0);
  c.changed();
  return cmd16ReadFinalAssembly(c);
}

CommandReply cmd20ReadLongTag(CommandContext& c) {
  const auto& tag = c.record().longTag;
  // The long tag is sent byte for byte, without packing.
  return reply(Bytes(tag.begin(), tag.end()));
}

CommandReply cmd22WriteLongTag(CommandContext& c) {
  if (tooFew(c, 32)) return failure(rc::kTooFewBytes);
  // Exactly 32 raw bytes are copied; longer data is cut at 32.
  std::copy_n(c.data().begin(), 32, c.record().longTag.begin());
  c.changed();
  return cmd20ReadLongTag(c);
}

CommandReply cmd34WriteDamping(CommandContext& c) {
  if (tooFew(c, 4)) return failure(rc::kTooFewBytes);
  // NaN is checked first because every comparison with NaN is false and it would slip past both
  // limit tests.
  const float seconds = wire::getFloat(c.data(), 0);
  if (std::isnan(seconds)) return failure(rc::kInvalidSelection);
  if (seconds > 255.0f) return failure(rc::kTooLarge);
  // Accepts 0 through 255 seconds inclusive.
  if (seconds < 0.0f) return failure(rc::kTooSmall);
  c.record().damping = seconds;
  c.changed();
  Bytes out;
  wire::putFloat(out, seconds);
  return reply(std::move(out));
}

CommandReply cmd35WriteRange(CommandContext& c) {
  if (tooFew(c, 9)) return failure(rc::kTooFewBytes);
  const std::uint8_t unit = c.data()[0];
  if (!isDistanceUnit(unit)) return failure(rc::kInvalidUnits);
  const float urv = wire::getFloat(c.data(), 1);
  const float lrv = wire::getFloat(c.data(), 5);
  if (std::isnan(urv) || std::isnan(lrv)) return failure(rc::kInvalidSelection);
  // Both values are converted to inches with the request's unit before the limit checks; the reply
  // echoes the first nine request bytes.
  CommandReply out = setRange(c, urv * inchesPer(unit), lrv * inchesPer(unit),
                              Bytes(c.data().begin(), c.data().begin() + 9));
  // The unit is kept only when the range was taken, with or without the span warning; a refusal
  // leaves rangeUnit as it was.
  if (out.code == 0 || isWarning(out.code)) c.record().rangeUnit = unit;
  return out;
}

CommandReply cmd36SetUpperRange(CommandContext& c) {
  const auto& r = c.record();
  // The current measured distance becomes urv while lrv stays; the same limit and span checks as
  // cmd35 apply.
  return setRange(c, c.process().distanceInches, r.lrvInches, {});
}

CommandReply cmd37SetLowerRange(CommandContext& c) {
  const auto& r = c.record();
  return setRange(c, r.urvInches, c.process().distanceInches, {});
}

CommandReply cmd38ResetConfigurationChanged(CommandContext& c) {
  // Only the flag is cleared; the counter is reported unchanged.
  c.record().configChanged = false;
  Bytes out;
  wire::putU16Msb(out, c.record().configChangeCounter);
  return reply(std::move(out));
}

CommandReply cmd40FixCurrent(CommandContext& c) {
  if (tooFew(c, 4)) return failure(rc::kTooFewBytes);
  auto& r = c.record();
  // Refused while loopCurrentMode is 0, which cmd6 sets for a non-zero address sent alone.
  if (r.loopCurrentMode == 0) return failure(rc::kLoopNotActive);
  const float ma = wire::getFloat(c.data(), 0);
  if (std::isnan(ma)) return failure(rc::kInvalidSelection);
  // Zero leaves fixed-current mode by clearing fixedUntilReboot only; fixedPermanent is untouched.
  // Values from 3.5 to 22.5 mA inclusive are kept, and this command does not call changed().
  if (ma == 0.0f) {
    r.fixedUntilReboot.reset();
  } else if (ma > 22.5f) {
    return failure(rc::kTooLarge);
  } else if (ma < 3.5f) {
    return failure(rc::kTooSmall);
  } else {
    r.fixedUntilReboot = ma;
  }
  Bytes out;
  wire::putFloat(out, ma);
  return reply(std::move(out));
}

CommandReply cmd42Reset(CommandContext&) {
  CommandReply out = reply();
  // The record is untouched here; the flag in the reply carries the reset back to the caller.
  out.rebootAfter = true;
  return out;
}

CommandReply cmd44WriteUnits(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t unit = c.data()[0];
  if (!isDistanceUnit(unit)) return failure(rc::kInvalidSelection);
  // The range follows the primary variable's unit.
  c.record().pvUnit = unit;
  c.record().rangeUnit = unit;
  c.changed();
  return reply({unit});
}

CommandReply cmd47WriteTransferFunction(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t code = c.data()[0];
  // 0: linear; 240: the low-dielectric filter.
  if (code != 0 && code != 240) return failure(rc::kInvalidSelection);
  auto& r = c.record();
  // The stored code comes from option_firmware::transferFunction with the sensor's options, so it
  // can differ from the requested one; the reply shows the stored value.
  r.transferFunction = option_firmware::transferFunction(r.options, code);
  c.changed();
  return reply({r.transferFunction});
}

CommandReply cmd48ReadAdditionalStatus(CommandContext& c) {
  const AdditionalStatus status = additionalStatus(c.state, c.elapsedMs);
  // The status is kept as reportedStatus in the sensor state as well as sent.
  c.state.reportedStatus = status;
  return reply(Bytes(status.begin(), status.end()));
}

CommandReply cmd59WritePreambles(CommandContext& c) {
  if (tooFew(c, 1)) return failure(rc::kTooFewBytes);
  const std::uint8_t n = c.data()[0];
  // Accepts 5 to 20 inclusive; putIdentity sends this count in both preamble fields.
  if (n > 20) return failure(rc::kTooLarge);
  if (n < 5) return failure(rc::kTooSmall);
  c.record().preambles = n;
  c.changed();
  return reply({n});
}

}  // namespace tv::sim
