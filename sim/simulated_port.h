#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "comm/serial_port.h"
#include "event/scheduler.h"
#include "sim/burst_timer.h"
#include "sim/reply_pacer.h"
#include "sim/request_line.h"
#include "sim/responder.h"

namespace tv::sim {

// A serial port wired straight to a simulated sensor (or a multidrop line of them), for running
// the master against it in one process. A write reaches the sensor once it has been
// "transmitted" (11 bits a byte at the port's baud rate); the reply comes back after the
// turnaround, byte by byte at the same pace, through onDataAvailable. Everything runs on the
// scheduler's timers, so under ManualScheduler a whole conversation takes no real time. Burst
// messages of a device in burst mode arrive the same way, between transactions.
class SimulatedPort : public SerialPort {
 public:
  SimulatedPort(Scheduler& scheduler, Responder& sensor, int turnaroundMs = 20);
  ~SimulatedPort() override;

  void open(const SerialSettings& settings) override;
  void close() override;
  bool isOpen() const override { return open_; }
  void write(std::span<const std::uint8_t> bytes) override;
  std::size_t read(std::span<std::uint8_t> out) override;
  bool lineError() override { return std::exchange(lineError_, false); }
  bool lineBreak() override { return std::exchange(lineBreak_, false); }

  // What the master has written so far, one entry per write.
  const std::vector<std::vector<std::uint8_t>>& written() const { return written_; }

 private:
  void onTransmitted(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  void onReceived(std::span<const std::uint8_t> bytes);

  Responder& sensor_;
  int turnaroundMs_;
  bool open_ = false;
  int baud_ = 1200;
  RequestLine requests_;
  ReplyPacer pacer_;
  std::deque<std::uint8_t> received_;
  bool lineError_ = false;
  bool lineBreak_ = false;
  std::vector<std::vector<std::uint8_t>> written_;
  BurstTimer bursts_;
};

}  // namespace tv::sim
