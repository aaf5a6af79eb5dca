/*
 * Builds reply bodies from the device record and the simulated process: unit codes and floats are
 * appended through the wire helpers and wrapped by reply().
 */
#include "sim/commands.h"

namespace tv::sim {

namespace {

using wire::Bytes;

constexpr std::uint8_t kBar = 7;
constexpr std::uint8_t kPercent = 57;
constexpr std::uint8_t kNotUsed = 250;
constexpr std::uint8_t kAlarmHigh = 0;

// The primary variable follows the loop: 4 mA at the lower range value, 20 mA at the upper.
float primaryVariable(const CommandContext& c) {
  const auto& r = c.state.record;
  // Linear in percent of range: with LRV 0, URV 100 and 25 percent, the value is 0 + 0.25 * 100 =
  // 25.
  return r.genericLrv + c.process().percentOfRange / 100.0f * (r.genericUrv - r.genericLrv);
}

// A line pressure that moves with the flow.
float pressureBar(const CommandContext& c) {
  // Runs from 2.0 bar at 0 percent to 4.0 bar at 100 percent.
  return 2.0f + c.process().percentOfRange / 50.0f;
}

void putVariable(Bytes& out, std::uint8_t unit, float value) {
  out.push_back(unit);
  wire::putFloat(out, value);
}

}  // namespace

CommandReply cmd1GenericPrimaryVariable(CommandContext& c) {
  Bytes out;
  putVariable(out, c.record().pvUnit, primaryVariable(c));
  return reply(std::move(out));
}

CommandReply cmd3GenericDynamicVariables(CommandContext& c) {
  const auto p = c.process();
  Bytes out;
  wire::putFloat(out, p.loopCurrentMa);
  putVariable(out, c.record().pvUnit, primaryVariable(c));
  putVariable(out, kDegreesCelsius, p.temperatureC);
  putVariable(out, kBar, pressureBar(c));
  putVariable(out, kPercent, p.percentOfRange);
  return reply(std::move(out));
}

CommandReply cmd14GenericSensorInformation(CommandContext& c) {
  const auto& r = c.record();
  Bytes out;
  wire::putU24Msb(out, r.deviceId);
  out.push_back(r.pvUnit);
  // The upper limit is reported as 1.5 times URV and the minimum span as a twentieth of the range:
  // LRV 0 and URV 100 give 150, 0 and 5.
  wire::putFloat(out, r.genericUrv * 1.5f);
  wire::putFloat(out, r.genericLrv);
  wire::putFloat(out, (r.genericUrv - r.genericLrv) / 20.0f);
  return reply(std::move(out));
}

CommandReply cmd15GenericOutputInformation(CommandContext& c) {
  const auto& r = c.record();
  Bytes out{kAlarmHigh, 0, r.pvUnit};
  wire::putFloat(out, r.genericUrv);
  wire::putFloat(out, r.genericLrv);
  wire::putFloat(out, r.damping);
  out.insert(out.end(), {r.writeProtect, kNotUsed, r.analogFlags});
  return reply(std::move(out));
}

}  // namespace tv::sim
