#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

namespace tv {

// A serial port failed to open or to be configured; what() gives the reason.
class SerialPortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Line settings of a HART modem port. Data bits, parity and stop bits are always 8O1; DTR is
// on, RTS is keyed only while transmitting, there is no flow control.
struct SerialSettings {
  int baud = 1200;
};

// The small serial-port seam under the serial channel: Linux termios in production, fakes and
// the in-process simulator link in tests. Everything is non-blocking and runs on the scheduler.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens and configures the port; throws SerialPortError with the reason.
  virtual void open(const SerialSettings& settings) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Queues bytes for transmission; never blocks the loop. RTS is keyed around them.
  virtual void write(std::span<const std::uint8_t> bytes) = 0;

  // Takes up to out.size() received data bytes (line-status marks already removed).
  virtual std::size_t read(std::span<std::uint8_t> out) = 0;

  // A parity, framing or overrun error was seen since the last call (which clears it).
  virtual bool lineError() = 0;
  // A line break was seen since the last call (which clears it).
  virtual bool lineBreak() = 0;

  // The caller can do nothing with fewer than `count` further bytes (the rest of a reply whose
  // length it knows): the port may hold onDataAvailable back until that many could be in, so a
  // reply wakes the program a few times rather than once per character. Only a hint; 1 asks for
  // every byte. Bytes held back are taken in by collect().
  virtual void wakeAfter(std::size_t count) { (void)count; }
  // Takes in what the device holds now, raising onDataAvailable if anything came.
  virtual void collect() {}

  // Raised on the scheduler with the number of data bytes ready to read().
  std::function<void(std::size_t count)> onDataAvailable;
  // The device hung up (a USB modem unplugged, the far end of a pseudo-terminal gone) or can no
  // longer be written: the port has closed itself. Raised on the scheduler with the reason.
  std::function<void(const std::string& reason)> onHangUp;
};

}  // namespace tv
