/*
 * Implements the session side of the simulated gateway. Each connection gets a Session with its
 * link, a stream reader, an inactivity timer, and a queue of delayed responses driven by a sender
 * timer. Stream bytes arrive through receive() and datagrams through receiveDatagram(). Both lead
 * to handle(), which dispatches on the message id to initiate(), passOn() or a direct answer().
 * passOn() adds preambles, asks the responder line, picks the reply frame with replyFrame() and
 * delays the answer by the line's timing. answer() keeps responses in request order.
 */
#include "sim/hart_ip_gateway.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>

namespace tv::sim {

// Owned by sessions_. The timers capture only the id, so they do nothing once the session has been
// erased.
struct HartIpGateway::Session {
  int id = 0;
  GatewayLink link;
  hip::Reader reader;
  // Set only by a successful initiate. It gates keep-alive answers, PDUs and inactivity restarts.
  bool initiated = false;
  std::unique_ptr<Timer> inactivity;
  // Responses waiting for their time (the line behind the gateway takes its time).
  struct Due {
    std::int64_t atMs;
    wire::Bytes bytes;
  };
  std::deque<Due> due;
  std::unique_ptr<Timer> sender;
  bool closed = false;
};

namespace {

constexpr int kPreambles = 5;

// A frame is the delimiter and address, command, count, data and checksum, so a short frame with
// count 4 is 2 + 3 + 4 = 9 bytes. If the frame is too short to hold a count, the length is
// whatever is there.
std::size_t frameLength(std::span<const std::uint8_t> f) {
  const bool isLong = (f[0] & 0x80) != 0;
  const std::size_t head = isLong ? 6 : 2;  // delimiter and address
  if (f.size() < head + 2) return f.size();
  const std::uint8_t command = f[head];
  const std::uint8_t count = f[head + 1];
  // The extended form of the profile read: its length follows the status bytes.
  if (isLong && command == 0x86 && count == 0 && f.size() >= 12)
    return 13 + (std::size_t{f[11]} << 8 | f[10]);
  return head + 3 + count;
}

}  // namespace

std::optional<wire::Bytes> replyFrame(const Transmission& transmission) {
  wire::Bytes all;
  for (const Segment& s : transmission) {
    // A line break anywhere discards the whole transmission.
    if (s.lineBreak) return std::nullopt;
    all.insert(all.end(), s.bytes.begin(), s.bytes.end());
  }
  int preambles = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == 0xFF) {
      ++preambles;
      continue;
    }
    // At least two 0xFF bytes must come right before a 0x06 or 0x86 delimiter; any other byte
    // resets the count.
    if (preambles >= 2 && (all[i] == 0x06 || all[i] == 0x86)) {
      const auto rest = std::span(all).subspan(i);
      // Clamped to what was received, so a truncated frame is returned as it is.
      const std::size_t n = std::min(rest.size(), frameLength(rest));
      return wire::Bytes(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
    }
    preambles = 0;
  }
  return std::nullopt;
}

HartIpGateway::HartIpGateway(Scheduler& scheduler, Responder& line, GatewayConfig config)
    : scheduler_(scheduler), line_(line), config_(config) {}

HartIpGateway::~HartIpGateway() = default;

std::size_t HartIpGateway::sessions() const {
  // Counts only initiated sessions, while connections() counts every connection.
  return static_cast<std::size_t>(std::count_if(sessions_.begin(), sessions_.end(),
                                                [](const auto& s) { return s.second->initiated; }));
}

int HartIpGateway::connect(GatewayLink link) {
  auto s = std::make_unique<Session>();
  // Ids start at 1, so 0 is never a connection number.
  s->id = next_++;
  s->link = std::move(link);
  s->inactivity = scheduler_.createTimer();
  s->sender = scheduler_.createTimer();
  const int id = s->id;
  s->inactivity->setOnTimer([this, id] {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    trace(id, "inactivity close time passed: session closed");
    hip::Message bye;
    bye.type = hip::kRequest;
    bye.id = hip::kSessionClose;
    // The client is sent a session-close request before the session is closed.
    if (auto send = it->second->link.send) send(hip::encode(bye));
    close(id);
  });
  s->sender->setOnTimer([this, id] {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    Session& session = *it->second;
    session.sender->setEnabled(false);
    const std::int64_t now = scheduler_.nowMs();
    // answer() keeps the queue ordered by due time, so sending stops at the first future entry.
    while (!session.due.empty() && session.due.front().atMs <= now) {
      const wire::Bytes bytes = std::move(session.due.front().bytes);
      session.due.pop_front();
      if (auto send = session.link.send) send(bytes);
    }
    if (!session.due.empty()) {
      session.sender->setInterval(
          static_cast<int>(std::max<std::int64_t>(1, session.due.front().atMs - now)));
      session.sender->setEnabled(true);
    }
  });
  sessions_.emplace(id, std::move(s));
  trace(id, "connected");
  return id;
}

void HartIpGateway::receive(int connection, std::span<const std::uint8_t> bytes) {
  auto it = sessions_.find(connection);
  if (it == sessions_.end()) return;
  Session& s = *it->second;
  s.reader.feed(bytes);
  while (auto m = s.reader.next()) {
    handle(s, *m);
    // handle() may erase the session, for example on a session-close request, which leaves s
    // dangling.
    if (sessions_.find(connection) == sessions_.end()) return;  // closed while handling
  }
  if (s.reader.lost()) {
    trace(connection, "a header counting fewer than 8 bytes: connection closed");
    close(connection);
  }
}

void HartIpGateway::receiveDatagram(int connection, std::span<const std::uint8_t> datagram) {
  auto it = sessions_.find(connection);
  if (it == sessions_.end()) return;
  const auto m = hip::decodeDatagram(datagram);
  if (!m) {
    trace(connection, "a datagram that is no HART-IP message: dropped");
    return;
  }
  handle(*it->second, *m);
}

void HartIpGateway::handle(Session& s, const hip::Message& m) {
  if (m.type != hip::kRequest) return;
  trace(s.id, "request " + std::to_string(m.id) + " sequence " + std::to_string(m.sequence));
  // This runs before the version check, so even a request that gets a NAK counts as activity.
  if (s.initiated) s.inactivity->restart();
  if (m.version != 1) {
    answer(s, m, hip::kNak, 14);
    return;
  }
  switch (m.id) {
    case hip::kSessionInitiate:
      initiate(s, m);
      return;
    case hip::kKeepAlive:
      if (s.initiated) answer(s, m, hip::kResponse, hip::kOk);
      if (!s.initiated) answer(s, m, hip::kError, hip::kInvalidSelection);
      return;
    case hip::kSessionClose: {
      answer(s, m, hip::kResponse, hip::kOk);
      close(s.id);
      return;
    }
    case hip::kTokenPassingPdu:
      if (!s.initiated) {
        answer(s, m, hip::kError, hip::kInvalidSelection);
      } else {
        passOn(s, m);
      }
      return;
    default:
      answer(s, m, hip::kNak, hip::kInvalidSelection);
      return;
  }
}

void HartIpGateway::initiate(Session& s, const hip::Message& m) {
  // The body is the master byte followed by the requested inactivity time as 32 bits, most
  // significant byte first.
  if (m.body.size() < 5) {
    answer(s, m, hip::kResponse, hip::kTooFewDataBytes);
    return;
  }
  const std::uint8_t master = m.body[0];
  if (master > 1) {
    answer(s, m, hip::kResponse, hip::kInvalidSelection);
    return;
  }
  if (s.initiated) {
    answer(s, m, hip::kResponse, hip::kSessionExists);
    return;
  }
  // This session is not counted yet because it is not initiated. With maxSessions 3 and three
  // sessions open, a fourth is refused.
  if (static_cast<int>(sessions()) >= config_.maxSessions) {
    answer(s, m, hip::kResponse, hip::kAllSessionsInUse);
    return;
  }
  const std::uint32_t asked = (std::uint32_t{m.body[1]} << 24) | (std::uint32_t{m.body[2]} << 16) |
                              (std::uint32_t{m.body[3]} << 8) | m.body[4];
  // With the defaults, a request for 500 ms is granted 1000 ms and answered with set-to-nearest.
  const std::uint32_t granted = std::clamp(asked, config_.minInactivityMs, config_.maxInactivityMs);
  s.initiated = true;
  s.inactivity->setInterval(static_cast<int>(granted));
  s.inactivity->restart();
  wire::Bytes body{master};
  // The granted time goes back as two 16-bit halves, high half first, which are the same 4 bytes
  // most significant first.
  wire::putU16Msb(body, static_cast<std::uint16_t>(granted >> 16));
  wire::putU16Msb(body, static_cast<std::uint16_t>(granted & 0xFFFF));
  trace(s.id, "session open, inactivity close " + std::to_string(granted) + " ms");
  answer(s, m, hip::kResponse, granted == asked ? hip::kOk : hip::kSetToNearest, body);
}

void HartIpGateway::passOn(Session& s, const hip::Message& m) {
  if (m.body.empty()) {
    answer(s, m, hip::kResponse, hip::kTooFewDataBytes);
    return;
  }
  // Five 0xFF preambles go ahead of the PDU body, as sent on the line.
  wire::Bytes request(kPreambles, 0xFF);
  request.insert(request.end(), m.body.begin(), m.body.end());
  const std::int64_t now = scheduler_.nowMs();
  const auto replies = line_.receive(request, now);
  const LineTiming& lt = config_.line;
  // The first transmission that holds a frame is answered; any later ones are ignored.
  for (const Transmission& t : replies) {
    const auto frame = replyFrame(t);
    if (!frame) continue;
    std::size_t bytes = 0;
    int delays = 0;
    for (const Segment& seg : t) {
      bytes += seg.bytes.size();
      delays += seg.delayMs;
    }
    // Request and reply bytes both count toward line time. The delay is turnaround plus segment
    // delays plus that time.
    const auto lineMs = byteTimeMs(request.size() + bytes, lt.baud);
    answer(s, m, hip::kResponse, hip::kOk, *frame,
           lt.turnaroundMs + delays + static_cast<int>(lineMs));
    return;
  }
  trace(s.id, "no device answered");
  // If no transmission holds a frame, the error is sent after the device timeout.
  answer(s, m, hip::kError, hip::kInvalidSelection, {}, config_.deviceTimeoutMs);
}

void HartIpGateway::answer(Session& s, const hip::Message& request, std::uint8_t type,
                           std::uint8_t status, wire::Bytes body, int delayMs) {
  hip::Message out;
  out.type = type;
  out.id = request.id;
  out.status = status;
  out.sequence = request.sequence;
  out.body = std::move(body);
  wire::Bytes bytes = hip::encode(out);
  // Responses leave in the order they were asked for.
  if (delayMs <= 0 && s.due.empty()) {
    if (auto send = s.link.send) send(bytes);
    return;
  }
  // Never due before the last queued response: if that one is due at 500 and now is 100 with no
  // delay, this one is due at 500.
  const std::int64_t at = std::max(scheduler_.nowMs() + std::max(delayMs, 0),
                                   s.due.empty() ? std::int64_t{0} : s.due.back().atMs);
  s.due.push_back({at, std::move(bytes)});
  // An armed sender reschedules itself for later entries when it fires.
  if (!s.sender->Enabled()) {
    s.sender->setInterval(static_cast<int>(std::max<std::int64_t>(1, at - scheduler_.nowMs())));
    s.sender->setEnabled(true);
  }
}

void HartIpGateway::close(int connection) {
  auto it = sessions_.find(connection);
  if (it == sessions_.end()) return;
  // The session is moved out before it is erased, so link.close runs when the map no longer has it
  // and any re-entry finds nothing.
  auto session = std::move(it->second);
  sessions_.erase(it);
  session->inactivity->setEnabled(false);
  session->sender->setEnabled(false);
  trace(connection, "closed");
  if (auto c = session->link.close) c();
}

void HartIpGateway::disconnected(int connection) {
  auto it = sessions_.find(connection);
  if (it == sessions_.end()) return;
  trace(connection, "the client went away");
  // The client is already gone, so link.close is not called; erasing the session destroys its
  // timers.
  sessions_.erase(it);
}

void HartIpGateway::dropAll() {
  // close() erases each entry, so the loop always takes the first remaining one until the map is
  // empty.
  while (!sessions_.empty())
    close(sessions_.begin()->first);
}

void HartIpGateway::trace(int connection, const std::string& text) {
  if (auto h = onTrace) h("hart-ip connection " + std::to_string(connection) + ": " + text);
}

}  // namespace tv::sim
