#pragma once

#include <linux/serial.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/parmrk_decoder.h"
#include "comm/rts_keyer.h"
#include "comm/serial_port.h"
#include "event/scheduler.h"

namespace tv {

// A Linux serial device (termios) as the channel's port: raw 8O1, DTR on, no flow control,
// parity/framing errors and breaks marked in the byte stream (PARMRK) and decoded here,
// non-blocking reads and writes on the scheduler's fd watch.
class TermiosSerialPort : public SerialPort {
 public:
  // How RTS follows the transmission on this port.
  enum class RtsKeying {
    None,    // the driver refuses modem-control requests (a pseudo-terminal)
    Driver,  // the driver's RS-485 mode raises RTS while it sends
    Timer,   // raised here before a write, lowered by RtsKeyer once the bytes are out
  };

  TermiosSerialPort(std::filesystem::path device, Scheduler& scheduler);
  // The device is looked up again at every open (a ports/COMn link that udev re-points after a
  // USB modem came back is followed).
  using DeviceLookup = std::function<std::filesystem::path()>;
  TermiosSerialPort(DeviceLookup lookup, Scheduler& scheduler);
  ~TermiosSerialPort() override;

  void open(const SerialSettings& settings) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  void write(std::span<const std::uint8_t> bytes) override;
  std::size_t read(std::span<std::uint8_t> out) override;
  bool lineError() override;
  bool lineBreak() override;
  // The descriptor is not watched while that many bytes are on their way (a tty wakes its
  // reader at every byte, even one that only finds too few): they are read once the line could
  // have carried them. A byte still missing then is asked for alone, and wakes at once.
  void wakeAfter(std::size_t count) override;
  void collect() override;

  const std::filesystem::path& device() const { return device_; }
  RtsKeying rtsKeying() const { return rtsKeying_; }
  // Bytes given to write() that the driver has not taken yet.
  std::size_t pendingOutput() const { return pending_.size() - pendingOffset_; }

 private:
  [[noreturn]] void fail();
  void configure(int baud);
  void setupRts();
  bool modemControl(unsigned long request, int bits);
  int outputQueued() const;
  bool transmitterEmpty() const;

  void onReadable();
  void resumeReading();
  // Reads and decodes everything the driver holds; the reason once the device has hung up.
  std::optional<std::string> drainInput();
  void hangUp(const std::string& reason);
  void noteMarks();
  void checkLineCounters();
  void onWritable() { flushOutput(); }
  void flushOutput();
  void outputDone();

  DeviceLookup lookup_;
  std::filesystem::path device_;
  Scheduler& scheduler_;
  int fd_ = -1;
  std::unique_ptr<FdWatch> watch_;
  std::unique_ptr<RtsKeyer> keyer_;
  RtsKeying rtsKeying_ = RtsKeying::None;
  int charUs_ = 0;
  std::unique_ptr<Timer> restDue_;
  bool resting_ = false;  // reading paused until restDue_
  bool restoreRs485_ = false;
  serial_rs485 savedRs485_{};

  ParmrkDecoder decoder_;
  std::uint64_t seenErrors_ = 0;
  std::uint64_t seenBreaks_ = 0;
  bool countersSupported_ = false;
  serial_icounter_struct counters_{};
  std::deque<std::uint8_t> received_;
  bool lineError_ = false;
  bool lineBreak_ = false;

  std::vector<std::uint8_t> pending_;
  std::size_t pendingOffset_ = 0;
};

}  // namespace tv
