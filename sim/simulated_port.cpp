/*
 * Connects a master's writes to a Responder with line timing. requests_ holds each write for its
 * transmit time and then calls onTransmitted, which hands the bytes to the sensor and queues its
 * replies on pacer_. pacer_ delivers reply bytes to onReceived, which buffers them for read.
 * bursts_ sends unasked burst messages through pacer_ once both directions are idle.
 */
#include "sim/simulated_port.h"

#include <algorithm>

namespace tv::sim {

namespace {

// A bursting device leaves the line to the masters for twice a master's gap after a transaction.
constexpr std::size_t kBurstQuietChars = 16;

}  // namespace

SimulatedPort::SimulatedPort(Scheduler& scheduler, Responder& sensor, int turnaroundMs)
    : sensor_(sensor),
      turnaroundMs_(turnaroundMs),
      requests_(scheduler, [this](std::span<const std::uint8_t> b,
                                  std::int64_t now) { onTransmitted(b, now); }),
      pacer_(
          scheduler, [this](std::span<const std::uint8_t> b) { onReceived(b); },
          LineTiming{1200, turnaroundMs}),
      bursts_(
          scheduler, sensor,
          [this] { return std::max(pacer_.lineFreeAtMs(), requests_.freeAtMs()); },
          [this](const Transmission& burst, std::int64_t now) {
            // A port that is closed hears nothing.
            if (open_) pacer_.send(burst, now);
          }) {
  // A UART reads a break as a zero byte with a framing error.
  pacer_.onLineBreak = [this] {
    // A break sets both flags, which lineError and lineBreak read and clear, then buffers a zero
    // byte.
    if (!open_) return;
    lineError_ = true;
    lineBreak_ = true;
    const std::uint8_t zero = 0;
    onReceived(std::span(&zero, 1));
  };
}

SimulatedPort::~SimulatedPort() = default;

void SimulatedPort::open(const SerialSettings& settings) {
  if (settings.baud <= 0) throw SerialPortError("invalid baud rate");
  baud_ = settings.baud;
  requests_.setBaud(baud_);
  // The quiet gap after a transaction is 16 character times at the baud rate being opened.
  bursts_.setQuietMs(static_cast<int>(byteTimeMs(kBurstQuietChars, baud_)));
  pacer_.setTiming(LineTiming{baud_, turnaroundMs_});
  open_ = true;
}

void SimulatedPort::close() {
  // Closing drops pending requests, pending replies and unread bytes but keeps written(); a burst
  // that fires later is dropped by the open_ check.
  open_ = false;
  requests_.clear();
  pacer_.clear();
  received_.clear();
  lineError_ = lineBreak_ = false;
}

void SimulatedPort::write(std::span<const std::uint8_t> bytes) {
  if (!open_ || bytes.empty()) return;
  written_.emplace_back(bytes.begin(), bytes.end());
  requests_.send(bytes);
}

std::size_t SimulatedPort::read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), received_.size());
  std::copy_n(received_.begin(), n, out.begin());
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void SimulatedPort::onTransmitted(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  for (const Transmission& reply : sensor_.receive(bytes, nowMs))
    pacer_.send(reply, nowMs);
}

void SimulatedPort::onReceived(std::span<const std::uint8_t> bytes) {
  if (!open_) return;
  received_.insert(received_.end(), bytes.begin(), bytes.end());
  // The handler receives the total number of buffered bytes, not the count just added.
  if (auto h = onDataAvailable) h(received_.size());
}

}  // namespace tv::sim
