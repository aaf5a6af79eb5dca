/*
 * Simulates one HART sensor answering frames. receive feeds raw bytes to the parser, and handle
 * filters each request by sender and address, runs it through run (injected faults, then the
 * model's command handler), builds the reply frame with status bits in frame and shapes how it
 * goes out in deliver. Time is kept as milliseconds since startMs_, and receive and bursts call
 * applyTimedFaults first so scheduled faults act before any answer. A reboot, from a fault or from
 * a command's rebootAfter, silences the sensor for rebootMs_ and resets the parser.
 */
#include "sim/simulated_sensor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "sim/commands.h"

namespace tv::sim {

namespace {

// The high bit of a response code marks a communication error; frame then sends the device status
// byte as 0.
constexpr std::uint8_t kCommError = 0x80;
constexpr std::uint8_t kChecksumError = 0x08;
constexpr std::uint8_t kProfileRead = 134;

}  // namespace

// The stray-byte generator is seeded with the seed XORed with a constant, so it does not repeat
// state_.noise's stream.
SimulatedSensor::SimulatedSensor(const SensorConfig& config, std::int64_t startMs)
    : startMs_(startMs),
      rebootMs_(config.rebootMs),
      faults_(config.faults),
      lineNoise_(config.seed ^ 0x5EED) {
  state_.record = makeRecord(config.model, config.identity);
  // The first burst is due one period after start.
  nextBurstMs_ = startMs + state_.record.burstPeriodMs;
  state_.motion = config.motion;
  state_.profileBusyMs = config.profileBusyMs;
  state_.noise = Prng(config.seed);
}

std::vector<Transmission> SimulatedSensor::receive(std::span<const std::uint8_t> bytes,
                                                   std::int64_t nowMs) {
  applyTimedFaults(nowMs);
  std::vector<Transmission> out;
  // While rebooting, partial frames are discarded, so bytes heard during the reboot cannot
  // complete a later request.
  if (rebooting(nowMs)) {
    parser_.reset();
    return out;
  }
  for (const Request& request : parser_.feed(bytes, nowMs)) {
    if (auto t = handle(request, nowMs)) out.push_back(std::move(*t));
    // A command that reboots the sensor ends the batch: any requests parsed from the same bytes
    // after it go unanswered.
    if (rebooting(nowMs)) break;
  }
  return out;
}

std::vector<Transmission> SimulatedSensor::bursts(std::int64_t nowMs) {
  applyTimedFaults(nowMs);
  const auto& r = state_.record;
  std::vector<Transmission> out;
  if (!nextBurstMs() || nowMs < nextBurstMs_) return out;
  // A burst held back by the masters' traffic moves the next one on: no catching up.
  nextBurstMs_ = nowMs + r.burstPeriodMs;
  // A burst that falls due during a reboot is not sent, but its slot is still used up.
  if (rebooting(nowMs)) return out;
  out.push_back({Segment{0, burstMessage(nowMs - startMs_)}});
  return out;
}

std::optional<std::int64_t> SimulatedSensor::nextBurstMs() const {
  const auto& r = state_.record;
  if (!r.burstMode || r.burstPeriodMs <= 0) return std::nullopt;
  return nextBurstMs_;
}

// The reply to the burst command, unasked, under the burst delimiter.
wire::Bytes SimulatedSensor::burstMessage(std::int64_t elapsedMs) {
  const auto& r = state_.record;
  Request request;
  request.delimiter = kLongRequest;
  request.command = r.burstCommand;
  request.checksumOk = true;
  CommandContext context{state_, request, elapsedMs};
  const CommandHandler handler = findHandler(r.model, r.burstCommand);
  const CommandReply reply = handler ? handler(context) : failure(rc::kNotImplemented);
  ReplyStatus st = status(elapsedMs);
  st.responseCode = reply.code;
  // exchange returns the old flag and flips it, so successive bursts alternate the master bit
  // between 0x80 and 0x00.
  const std::uint8_t master = std::exchange(burstToPrimary_, !burstToPrimary_) ? 0x80 : 0x00;
  // The sensor's own long address: the master bit, burst bit and the type's high six bits in byte
  // 0, then the type's low byte and the 24-bit id from high byte to low.
  const std::array<std::uint8_t, 5> address{
      static_cast<std::uint8_t>(master | kBurstModeBit | ((r.deviceType >> 8) & 0x3F)),
      static_cast<std::uint8_t>(r.deviceType & 0xFF), static_cast<std::uint8_t>(r.deviceId >> 16),
      static_cast<std::uint8_t>(r.deviceId >> 8), static_cast<std::uint8_t>(r.deviceId)};
  return burstFrame(r.preambles, address, r.burstCommand, st, reply.data);
}

void SimulatedSensor::reboot(std::int64_t nowMs) {
  // Requests are ignored until nowMs + rebootMs_. The boot count, cold start and calibration flag
  // are updated as on power-up, and the fixed current and profile state are cleared.
  silentUntilMs_ = nowMs + rebootMs_;
  parser_.reset();
  auto& r = state_.record;
  ++r.bootCount;
  r.coldStart = true;
  r.fixedUntilReboot.reset();
  loadCalibrationFlag(r);
  state_.profile = ProfileState{};
}

void SimulatedSensor::loseEcho(std::int64_t nowMs) {
  // Only the first loss is recorded; later calls keep the earlier time.
  if (!state_.echoLostSinceMs) state_.echoLostSinceMs = nowMs - startMs_;
}

void SimulatedSensor::regainEcho() {
  state_.echoLostSinceMs.reset();
}

void SimulatedSensor::applyTimedFaults(std::int64_t nowMs) {
  const std::int64_t elapsed = nowMs - startMs_;
  // Each timed fault fires once and takes effect at its scheduled time, not at nowMs: a reboot
  // scheduled at 10000 ms but first noticed at 10500 ms ends rebootMs_ after 10000.
  if (faults_.echoLossAtMs && elapsed >= *faults_.echoLossAtMs) {
    loseEcho(startMs_ + *faults_.echoLossAtMs);
    faults_.echoLossAtMs.reset();
  }
  if (faults_.rebootAtMs && elapsed >= *faults_.rebootAtMs) {
    reboot(startMs_ + *faults_.rebootAtMs);
    faults_.rebootAtMs.reset();
  }
}

bool SimulatedSensor::addressedToMe(const Request& request) const {
  const auto& r = state_.record;
  const auto& a = request.address;
  // A short address matches on its low six bits. A long one matches the type's high six bits, the
  // type's low byte and all three id bytes, with the top two bits of byte 0 (master and burst)
  // ignored.
  if (!request.isLong()) return (a[0] & 0x3F) == r.pollingAddress;
  return (a[0] & 0x3F) == ((r.deviceType >> 8) & 0x3F) && a[1] == (r.deviceType & 0xFF) &&
         a[2] == ((r.deviceId >> 16) & 0xFF) && a[3] == ((r.deviceId >> 8) & 0xFF) &&
         a[4] == (r.deviceId & 0xFF);
}

std::optional<Transmission> SimulatedSensor::handle(const Request& request, std::int64_t nowMs) {
  if (!request.isFromMaster() || !addressedToMe(request)) return std::nullopt;
  // Only command 0 may come with a short address.
  if (!request.isLong() && request.command != 0) return std::nullopt;
  const std::int64_t elapsed = nowMs - startMs_;
  // Once the chosen command arrives, the sensor stays silent for it and for every later request.
  if (faults_.silentFrom && request.command == *faults_.silentFrom) faults_.silenced = true;
  if (faults_.silenced || faults_.noReply.take()) {
    trace(request, nullptr);
    return std::nullopt;
  }
  CommandReply reply;
  if (!request.checksumOk) {
    // A bad checksum skips the command and answers with the comm-error and checksum bits; frame
    // then sends a zero device status.
    reply.code = kCommError | kChecksumError;
  } else {
    reply = run(request, elapsed);
    if (reply.silent) {
      trace(request, nullptr);
      return std::nullopt;
    }
  }
  wire::Bytes bytes = frame(request, reply, elapsed);
  // Cold start is cleared only after a reply is framed, so the first reply after power-up still
  // carries bit 0x20.
  state_.record.coldStart = false;
  // The reboot comes after framing, so the reply still goes out and reports the state before the
  // reboot.
  if (reply.rebootAfter) reboot(nowMs);
  trace(request, &bytes);
  return deliver(std::move(bytes));
}

CommandReply SimulatedSensor::run(const Request& request, std::int64_t elapsedMs) {
  auto& r = state_.record;
  if (r.model == Model::Ultrasonic)
    r.maxTemperatureC = std::max(r.maxTemperatureC, state_.processAt(elapsedMs).temperatureC);
  // The busy fault never applies to command 0 or to a short-addressed request.
  if (request.isLong() && request.command != 0 && faults_.busy.take()) return failure(rc::kBusy);
  // A profile that cannot be read out reads as one not captured yet: a flags byte of 0.
  if (request.command == kProfileRead && faults_.profileStall.take()) return reply({0});

  std::optional<std::uint8_t> forced;
  // The first code fault for this command whose count allows it is used; any later matching fault
  // is not consumed.
  for (CodeFault& f : faults_.codes) {
    if (f.command == request.command && f.count.take()) {
      forced = f.code;
      break;
    }
  }
  // A forced code that isWarning rejects replaces the reply without running the handler; a warning
  // lets the handler run and replaces only a zero code.
  if (forced && !isWarning(*forced)) return failure(*forced);

  state_.falseEchoFeet = faults_.falseEchoFeet;
  CommandContext context{state_, request, elapsedMs};
  const CommandHandler handler = findHandler(r.model, request.command);
  CommandReply reply = handler ? handler(context) : failure(rc::kNotImplemented);
  if (forced && reply.code == 0) reply.code = *forced;
  return reply;
}

ReplyStatus SimulatedSensor::status(std::int64_t elapsedMs) const {
  const auto& r = state_.record;
  const auto p = state_.processAt(elapsedMs);
  std::uint8_t s = faults_.statusBits;
  if (r.configChanged) s |= 0x40;
  if (r.coldStart) s |= 0x20;
  // Bit 0x10 is set when the current additional status differs from the last one reported.
  if (additionalStatus(state_, elapsedMs) != state_.reportedStatus) s |= 0x10;
  if (p.currentFixed) s |= 0x08;
  if (p.currentSaturated) s |= 0x04;
  if (p.pvOutOfLimits) s |= 0x01;
  return {0, s};
}

wire::Bytes SimulatedSensor::frame(const Request& request, const CommandReply& reply,
                                   std::int64_t elapsedMs) {
  const auto& r = state_.record;
  ReplyStatus st = status(elapsedMs);
  st.responseCode = reply.code;
  if (reply.code & kCommError) st.deviceStatus = 0;
  if (reply.statusWord) {
    // A command's own status word overrides both bytes: its low byte is the response code and its
    // high byte the device status.
    st.responseCode = static_cast<std::uint8_t>(*reply.statusWord & 0xFF);
    st.deviceStatus = static_cast<std::uint8_t>(*reply.statusWord >> 8);
  }
  const bool wrongAddress = faults_.wrongAddress.take();
  // A device in burst mode says so in every reply.
  const std::uint8_t burstBit = r.burstMode ? kBurstModeBit : 0;
  wire::Bytes out;
  if (!request.isLong()) {
    auto address = static_cast<std::uint8_t>(request.address[0] | burstBit);
    if (wrongAddress)
      address = static_cast<std::uint8_t>((address & 0xC0) | ((address + 1) & 0x3F));
    out = shortReply(r.preambles, address, request.command, st, reply.data);
  } else {
    std::array<std::uint8_t, 5> address{};
    std::copy_n(request.address.begin(), 5, address.begin());
    address[0] |= burstBit;
    if (wrongAddress) address[4] ^= 0x5A;
    // The byte count is one byte and includes the two status bytes, so a profile transfer with
    // more than 253 data bytes goes in the extended frame.
    const bool extended = reply.profileTransfer && reply.data.size() + 2 > 255;
    out = extended ? extendedReply(r.preambles, address, st, reply.data)
                   : longReply(r.preambles, address, request.command, st, reply.data);
  }
  // Flipping the last byte of the frame corrupts its checksum.
  if (faults_.badChecksum.take()) out.back() ^= 0xFF;
  return out;
}

Transmission SimulatedSensor::deliver(wire::Bytes bytes) {
  // A line-break fault replaces the whole reply with one zero byte marked as a break, sent after
  // the usual delay.
  if (faults_.lineBreak.take()) return {Segment{faults_.delayMs, {0x00}, true}};
  if (faults_.garbageBytes > 0) {
    const wire::Bytes noise = lineNoise(faults_.garbageBytes);
    bytes.insert(bytes.begin(), noise.begin(), noise.end());
  }
  Transmission t;
  if (faults_.splitChunk <= 0) {
    t.push_back({faults_.delayMs, std::move(bytes)});
    addStray(t);
    return t;
  }
  const auto chunk = static_cast<std::size_t>(faults_.splitChunk);
  // For example, 23 bytes at a chunk size of 10 go as 10, 10 and 3 bytes: the first after delayMs,
  // each later one after splitGapMs.
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const std::size_t end = std::min(bytes.size(), at + chunk);
    t.push_back({at == 0 ? faults_.delayMs : faults_.splitGapMs,
                 wire::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  addStray(t);
  return t;
}

wire::Bytes SimulatedSensor::lineNoise(int n) {
  wire::Bytes noise;
  for (int i = 0; i < n; ++i)
    noise.push_back(static_cast<std::uint8_t>(lineNoise_.between(0x00, 0xFE)));
  return noise;
}

// Noise after the checksum: next to it, or on its own after a pause.
void SimulatedSensor::addStray(Transmission& t) {
  // Stray bytes come from lineNoise_, so they do not draw from state_.noise.
  if (faults_.strayBytes <= 0) return;
  wire::Bytes noise = lineNoise(faults_.strayBytes);
  if (faults_.strayGapMs == 0) {
    t.back().bytes.insert(t.back().bytes.end(), noise.begin(), noise.end());
  } else {
    t.push_back({faults_.strayGapMs, std::move(noise)});
  }
}

void SimulatedSensor::trace(const Request& request, const wire::Bytes* reply) {
  // A null reply marks a request that got no answer.
  if (auto h = onTrace) h(request, reply);
}

}  // namespace tv::sim
