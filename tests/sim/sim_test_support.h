#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/simulated_sensor.h"

// Small master-side helpers for the simulator's tests: they build requests and take replies
// apart by the frame rules alone, without the simulator's own encoders.
namespace tv::sim::testing {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t checksum(std::span<const std::uint8_t> bytes);
// Five preambles, then 02, 0x80 | address, command 0, byte count 0, checksum.
Bytes shortRequest(std::uint8_t pollingAddress);
// Five preambles, then 82, the long address, command, byte count, data, checksum.
Bytes longRequest(std::span<const std::uint8_t, 5> address, std::uint8_t command,
                  const Bytes& data = {});
// The long address of a device: master bit, device type, device id.
std::array<std::uint8_t, 5> longAddress(std::uint16_t deviceType, std::uint32_t deviceId);

// A reply frame as the master's reader sees it.
struct Reply {
  int preambles = 0;
  std::size_t garbage = 0;  // bytes before the preambles
  std::uint8_t delimiter = 0;
  Bytes address;
  std::uint8_t command = 0;
  std::uint8_t byteCount = 0;
  std::uint8_t status1 = 0;
  std::uint8_t status2 = 0;
  bool extended = false;
  Bytes data;  // after the status bytes (the extended form: after the length as well)
};
// Nothing when no complete frame with a good checksum is in the bytes.
std::optional<Reply> decodeReply(std::span<const std::uint8_t> bytes);

// The bytes of a reply, all its pieces in order.
Bytes joined(const Transmission& t);

float f32(std::span<const std::uint8_t> b, std::size_t at);
Bytes floatBytes(float value);
unsigned u16lsb(std::span<const std::uint8_t> b, std::size_t at);

// A sensor with a clock: the test says when each request arrives.
class Bench {
 public:
  explicit Bench(SensorConfig config = {}, std::int64_t startMs = 0);

  SimulatedSensor& sensor() { return sensor_; }
  DeviceRecord& record() { return sensor_.record(); }
  std::int64_t now() const { return now_; }
  void advance(std::int64_t ms) { now_ += ms; }

  // Sends raw bytes; every reply that comes back.
  std::vector<Transmission> send(const Bytes& bytes);
  // A long-frame request to this sensor; its reply, or nothing.
  std::optional<Reply> ask(std::uint8_t command, const Bytes& data = {});
  // As ask(), but the reply must be there with response code 0.
  Reply ok(std::uint8_t command, const Bytes& data = {});
  std::optional<Reply> askShort(std::uint8_t pollingAddress);

 private:
  SimulatedSensor sensor_;
  std::int64_t now_;
};

SensorConfig radar();
SensorConfig ultrasonic();

}  // namespace tv::sim::testing
