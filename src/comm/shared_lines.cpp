/*
 * Keeps one LineArbiter per line key. The arbiter and its channel are created on the first Join
 * for that key, and the entry is erased when the arbiter reports it has no members left.
 */
#include "comm/shared_lines.h"

#include "comm/channel_kinds.h"

namespace tv {

SharedLines::~SharedLines() {
  // Tanks still on a line must not reach back into a registry that is gone.
  for (auto& [key, line] : lines_)
    line->OnEmpty = nullptr;
}

std::string SharedLines::Key(const TDevice_Record& d) {
  return FindChannelKind(d.CommType).LineKey(d);
}

std::unique_ptr<LineMember> SharedLines::Join(const TDevice_Record& ADevice, PortFactory ports,
                                              SocketFactory sockets, DatagramFactory datagrams) {
  std::string key = Key(ADevice);
  // The counter only grows, so each device row without a key gets a line of its own.
  if (key.empty()) key = "unshared " + std::to_string(++unshared_);
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    auto line = std::make_unique<LineArbiter>(
        scheduler_, Create_Channel(ADevice, scheduler_, std::move(ports), std::move(sockets),
                                   std::move(datagrams)));
    // Erasing the entry destroys the arbiter and, with it, the line's channel.
    line->OnEmpty = [this, key] { lines_.erase(key); };
    it = lines_.emplace(key, std::move(line)).first;
  }
  return it->second->Join(ADevice);
}

}  // namespace tv
