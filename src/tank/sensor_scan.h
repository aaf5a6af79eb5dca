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
  // Each request goes out this many times, a tank's tick apart, before the address counts as
  // silent (or the tag as unread).
  int tries = 3;
  int replyMs = 1000;
};

// Finds the sensors on a line: command 0 to every polling address from `first` to `last` in
// turn, then command 13 (tag) to each that answered. It borrows the channel for its time (the
// owner's receive handler is put back when it ends or is destroyed); the owner keeps its own
// sends off the line meanwhile.
class SensorScan {
 public:
  static constexpr int kHighestAddress = 63;
  // The pause after a reply before the next request (the line turns round).
  static constexpr int kAfterReplyMs = 100;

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
  void onTick();
  void identityReply();
  void tagReply();
  void next();
  void finish(bool cancelled);
  void giveBack();

  TCommunication_Base& channel_;
  ScanOptions options_;
  std::function<bool(std::span<const std::uint8_t>, int)> ownerReceive_;
  TCommandQueue queue_;
  std::unique_ptr<THART_Base> session_;
  std::unique_ptr<Timer> timer_;
  bool running_ = false;
  int address_ = 0;
  int asked_ = 0;
  int tries_ = 0;
  Step step_ = Step::Identity;
  std::optional<ScanFound> current_;
  std::vector<ScanFound> found_;
};

}  // namespace tv
