#pragma once

#include <memory>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "sim/burst_timer.h"
#include "sim/reply_pacer.h"
#include "sim/request_line.h"
#include "sim/responder.h"

namespace tv::sim {

// Simulated sensors (one, or several on a multidrop line) behind a pseudo-terminal: the master
// opens slavePath() as its serial port.
// The endpoint keeps a descriptor of the slave open itself, so a master that closes and opens
// the port again never leaves the pty hung up.
class PtyEndpoint {
 public:
  // Throws std::system_error when no pseudo-terminal can be had.
  PtyEndpoint(Scheduler& scheduler, Responder& sensor, LineTiming timing);
  ~PtyEndpoint();
  PtyEndpoint(const PtyEndpoint&) = delete;
  PtyEndpoint& operator=(const PtyEndpoint&) = delete;

  const std::string& slavePath() const { return slavePath_; }

 private:
  void onReadable();
  void onWritable();
  void onRequestBytes(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  void send(std::span<const std::uint8_t> bytes);

  Scheduler& scheduler_;
  Responder& sensor_;
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::unique_ptr<FdWatch> watch_;
  ReplyPacer pacer_;
  std::unique_ptr<RequestLine> requests_;  // only when requests are paced
  std::vector<std::uint8_t> unsent_;
  std::unique_ptr<BurstTimer> bursts_;
};

}  // namespace tv::sim
