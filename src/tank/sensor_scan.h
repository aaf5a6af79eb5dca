#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/communication_base.h"
#include "event/scheduler.h"
#include "hart/hart_base.h"
#include "hart/sensor_identity.h"
#include "queue/command_queue.h"

namespace tv {

// A sensor that answered the scan.
struct ScanFound {
  int address = 0;
  IdentityReport identity;
  std::string tag;  // from command 13, without its padding; empty when the sensor did not answer
  bool tagRead = false;
};

struct ScanOptions {
  int first = 0;
  int last = 15;
  // How often a request goes out in all when what comes back is garbled (line noise, a bad
  // checksum, another address). Silence is not asked again: a device answers within the
  // master's time-out or not at all.
  int tries = 3;
};

// Finds the sensors on a line: command 0 to every polling address from `first` to `last` in
// turn, then command 13 (tag) to each that answered, at the pace of the HART data link for a
// primary master: a reply must begin within the master's time-out after the request (33
// character times on a serial line; a HART-IP server's answer or its error), is taken as soon
// as it is whole, and the next request follows a gap of 8 character times. Traffic no request
// asked for (a device in burst mode) is waited out, not talked over. It borrows the channel for
// its time (the owner's receive handler and frame delivery are put back when it ends or is
// destroyed); the owner keeps its own sends off the line meanwhile.
class SensorScan {
 public:
  static constexpr int kHighestAddress = 63;
  // An answer still arriving this long after its request is line noise.
  static constexpr int kLongestAnswerMs = 5'000;

  SensorScan(Scheduler& scheduler, TCommunication_Base& channel, ScanOptions options = {});
  ~SensorScan();
  SensorScan(const SensorScan&) = delete;
  SensorScan& operator=(const SensorScan&) = delete;

  void start();
  // Stops at once; onDone follows with cancelled = true.
  void cancel();
  bool running() const { return running_; }
  const std::vector<ScanFound>& found() const { return found_; }
  // Addresses asked so far, out of how many in all.
  int asked() const { return asked_; }
  int count() const { return options_.last - options_.first + 1; }

  // Asking this address now (index from 0 among the addresses).
  std::function<void(int address, int index)> onAddress;
  std::function<void(const ScanFound& sensor)> onFound;
  std::function<void(bool cancelled)> onDone;

 private:
  enum class Step { Identity, Tag };
  void ask();
  void waitForAnswer();
  void answered(bool accepted, bool burstsOnly);
  void noAnswer();
  void garbled();
  void identityReply();
  void tagReply();
  void afterGap(void (SensorScan::*next)());
  void next();
  void finish(bool cancelled);
  void giveBack();

  Scheduler& scheduler_;
  TCommunication_Base& channel_;
  ScanOptions options_;
  std::function<bool(std::span<const std::uint8_t>, int)> ownerReceive_;
  std::function<void()> ownerNoAnswer_;
  bool ownerFrameComplete_ = false;
  TCommandQueue queue_;
  std::unique_ptr<THART_Base> session_;
  std::unique_ptr<Timer> timer_;
  bool running_ = false;
  bool waiting_ = false;  // a request is out and its answer not yet in
  bool replied_ = false;  // the answer asked for was taken
  std::int64_t sentAtMs_ = 0;
  int address_ = 0;
  int asked_ = 0;
  int tries_ = 0;
  Step step_ = Step::Identity;
  std::optional<ScanFound> current_;
  std::vector<ScanFound> found_;
};

}  // namespace tv
