/*
 * Builds and parses HART-IP frames. encode writes the 8-byte header, with the sequence and total
 * byte count most significant byte first, and then appends the body. decodeDatagram accepts a
 * datagram only when its byte count equals its size, then parses it with a fresh Reader. A Reader
 * collects stream bytes in feed and takes whole messages off the front in next. Once a byte count
 * below the header size is seen, the Reader never yields another message.
 */
#include "sim/hart_ip_wire.h"

namespace tv::sim::hip {

wire::Bytes encode(const Message& m) {
  wire::Bytes out{m.version, m.type, m.id, m.status};
  wire::putU16Msb(out, m.sequence);
  // The count covers header and body together: a 3-byte body gives 11.
  wire::putU16Msb(out, static_cast<std::uint16_t>(kHeaderBytes + m.body.size()));
  out.insert(out.end(), m.body.begin(), m.body.end());
  return out;
}

std::optional<Message> decodeDatagram(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < kHeaderBytes) return std::nullopt;
  const std::size_t count = (std::size_t{datagram[6]} << 8) | datagram[7];
  // A datagram holds exactly one message, so extra or missing bytes reject it rather than being
  // left pending.
  if (count != datagram.size()) return std::nullopt;
  Reader r;
  r.feed(datagram);
  return r.next();
}

void Reader::feed(std::span<const std::uint8_t> bytes) {
  // Once framing is lost, new bytes are dropped so pending_ stops growing.
  if (!lost_) pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::optional<Message> Reader::next() {
  if (lost_ || pending_.size() < kHeaderBytes) return std::nullopt;
  const std::size_t count = (std::size_t{pending_[6]} << 8) | pending_[7];
  // A count below 8 cannot cover its own header, so no later boundary can be trusted and the
  // reader stays lost.
  if (count < kHeaderBytes) {
    lost_ = true;
    pending_.clear();
    return std::nullopt;
  }
  if (pending_.size() < count) return std::nullopt;
  Message m;
  m.version = pending_[0];
  m.type = pending_[1];
  m.id = pending_[2];
  m.status = pending_[3];
  m.sequence = static_cast<std::uint16_t>((pending_[4] << 8) | pending_[5]);
  m.body.assign(pending_.begin() + kHeaderBytes,
                pending_.begin() + static_cast<std::ptrdiff_t>(count));
  // Only this message is erased, so bytes after it stay queued and the next call can return a
  // second message from the same feed.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  return m;
}

}  // namespace tv::sim::hip
