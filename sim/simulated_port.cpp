#include "sim/simulated_port.h"

#include <algorithm>

namespace tv::sim {

SimulatedPort::SimulatedPort(Scheduler& scheduler, Responder& sensor, int turnaroundMs)
    : scheduler_(scheduler),
      sensor_(sensor),
      turnaroundMs_(turnaroundMs),
      txTimer_(scheduler.createTimer()),
      pacer_(
          scheduler, [this](std::span<const std::uint8_t> b) { onReceived(b); },
          LineTiming{1200, turnaroundMs}) {
  txTimer_->setOnTimer([this] { onTransmitted(); });
  // A UART reads a break as a zero byte with a framing error.
  pacer_.onLineBreak = [this] {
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
  pacer_.setTiming(LineTiming{baud_, turnaroundMs_});
  open_ = true;
}

void SimulatedPort::close() {
  open_ = false;
  transmitting_.clear();
  txTimer_->setEnabled(false);
  pacer_.clear();
  received_.clear();
  lineError_ = lineBreak_ = false;
}

void SimulatedPort::write(std::span<const std::uint8_t> bytes) {
  if (!open_ || bytes.empty()) return;
  written_.emplace_back(bytes.begin(), bytes.end());
  const std::int64_t start = std::max(scheduler_.nowMs(), txFreeAtMs_);
  txFreeAtMs_ = start + byteTimeMs(bytes.size(), baud_);
  transmitting_.push_back({txFreeAtMs_, written_.back()});
  armTransmit();
}

std::size_t SimulatedPort::read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), received_.size());
  std::copy_n(received_.begin(), n, out.begin());
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void SimulatedPort::armTransmit() {
  txTimer_->setEnabled(false);
  if (transmitting_.empty()) return;
  const std::int64_t wait = transmitting_.front().dueMs - scheduler_.nowMs();
  txTimer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, wait)));
  txTimer_->setEnabled(true);
}

void SimulatedPort::onTransmitted() {
  const std::int64_t now = scheduler_.nowMs();
  std::vector<std::uint8_t> arrived;
  while (!transmitting_.empty() && transmitting_.front().dueMs <= now) {
    const auto& b = transmitting_.front().bytes;
    arrived.insert(arrived.end(), b.begin(), b.end());
    transmitting_.pop_front();
  }
  armTransmit();
  for (const Transmission& reply : sensor_.receive(arrived, now))
    pacer_.send(reply, now);
}

void SimulatedPort::onReceived(std::span<const std::uint8_t> bytes) {
  if (!open_) return;
  received_.insert(received_.end(), bytes.begin(), bytes.end());
  if (auto h = onDataAvailable) h(received_.size());
}

}  // namespace tv::sim
