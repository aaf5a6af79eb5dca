#pragma once

#include <map>
#include <memory>
#include <string>

#include "comm/channel_factory.h"
#include "comm/line_arbiter.h"
#include "comm/line_member.h"

namespace tv {

// The lines of a program: tanks whose device rows name the same line (the same serial kind and
// COM number, or the same HART-IP server) share its one channel through its arbiter. A line is
// made, and its channel opened, for its first tank; it closes when its last tank leaves.
class SharedLines {
 public:
  explicit SharedLines(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~SharedLines();
  SharedLines(const SharedLines&) = delete;
  SharedLines& operator=(const SharedLines&) = delete;

  // The tank's channel on its line, closed; the factories make the line's channel when the
  // line is new (empty: termios ports and TCP).
  std::unique_ptr<LineMember> Join(const TDevice_Record& ADevice, PortFactory ports = {},
                                   SocketFactory sockets = {}, DatagramFactory datagrams = {});
  std::size_t Count() const { return lines_.size(); }
  // What identifies the line of a device row: "COM3", "COM3 19200", "HART-IP 10.0.0.5:5094",
  // "HART-IP UDP 10.0.0.5:5094";
  // empty for kinds that carry nothing (every such tank keeps a channel of its own).
  static std::string Key(const TDevice_Record& ADevice);

 private:
  Scheduler& scheduler_;
  std::map<std::string, std::unique_ptr<LineArbiter>> lines_;
  int unshared_ = 0;
};

}  // namespace tv
