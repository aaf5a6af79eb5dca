#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "comm/serial_port.h"

namespace tv::test {

// A serial port the test drives by hand: it feeds received bytes, records every write and
// injects line errors, breaks and open failures.
class FakeSerialPort : public SerialPort {
 public:
  void open(const SerialSettings& settings) override {
    ++opens;
    if (!failOpen.empty()) throw SerialPortError(failOpen);
    baud = settings.baud;
    opened = true;
  }
  void close() override { opened = false; }
  bool isOpen() const override { return opened; }
  void write(std::span<const std::uint8_t> bytes) override {
    writes.emplace_back(bytes.begin(), bytes.end());
  }
  std::size_t read(std::span<std::uint8_t> out) override {
    std::size_t n = 0;
    for (; n < out.size() && !rx.empty(); ++n) {
      out[n] = rx.front();
      rx.pop_front();
    }
    return n;
  }
  bool lineError() override { return std::exchange(error, false); }
  bool lineBreak() override { return std::exchange(brk, false); }
  void wakeAfter(std::size_t count) override {
    if (holdsBack) least = std::max<std::size_t>(count, 1);
  }
  void collect() override {
    if (holdsBack && least > 1 && !rx.empty()) announce();
  }

  // One batch of received bytes, announced like the driver does (holding back, fewer than the
  // bytes asked for wait for more or for collect()).
  void feed(const std::vector<std::uint8_t>& bytes, bool withError = false,
            bool withBreak = false) {
    rx.insert(rx.end(), bytes.begin(), bytes.end());
    error = error || withError || withBreak;
    brk = brk || withBreak;
    if (!holdsBack || rx.size() >= least) announce();
  }

  void announce() {
    ++announcements;
    if (auto h = onDataAvailable) h(rx.size());
  }

  // The device goes away: the port closes itself and says why, as the termios port does.
  void hangUp(const std::string& reason) {
    opened = false;
    if (auto h = onHangUp) h(reason);
  }

  bool holdsBack = false;  // honours wakeAfter()
  std::size_t least = 1;
  int announcements = 0;
  std::string failOpen;  // non-empty: open() throws this text
  bool opened = false;
  int opens = 0;
  int baud = 0;
  std::vector<std::vector<std::uint8_t>> writes;
  std::deque<std::uint8_t> rx;
  bool error = false;
  bool brk = false;
};

}  // namespace tv::test
