#pragma once

// A serial port between the master and a simulated sensor that can change the data of the
// sensor's replies on the way: a sensor that reads back something other than what it took.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "comm/serial_port.h"

namespace tv::test {

class TamperingPort : public SerialPort {
 public:
  explicit TamperingPort(std::unique_ptr<SerialPort> inner);

  void open(const SerialSettings& settings) override { inner_->open(settings); }
  void close() override { inner_->close(); }
  bool isOpen() const override { return inner_->isOpen(); }
  void write(std::span<const std::uint8_t> bytes) override {
    if (auto h = onWrite) h();
    inner_->write(bytes);
  }
  std::size_t read(std::span<std::uint8_t> out) override;
  bool lineError() override { return inner_->lineError(); }
  bool lineBreak() override { return inner_->lineBreak(); }

  // Given the command and the data bytes of every successful reply; may change the data bytes but
  // not their number (the checksum is made good again). While it is set, a reply reaches the
  // reader only once it is whole; otherwise bytes pass as they come.
  std::function<void(int command, std::vector<std::uint8_t>& data)> tamper;
  // Told of every request the master writes, when it writes it.
  std::function<void()> onWrite;

 private:
  void Arrived();
  // Moves every whole frame collected so far to the reader, changed where `tamper` says.
  void Release_Frames();

  std::unique_ptr<SerialPort> inner_;
  std::vector<std::uint8_t> collecting_;
  std::deque<std::uint8_t> ready_;
};

}  // namespace tv::test
