/*
 * Runs a HART-IP client session over a HartIpLink. Open connects, the link's connect callback
 * sends Session Initiate, and its answer moves the state to Open, starts keep-alive and raises
 * OnLineReady. Each Send becomes a token-passing PDU request tracked in awaiting_ by sequence
 * number. A matching response gets preambles in front, goes into In_Buffer and is handed on
 * through Receive. Four timers share the work: keep-alive while idle, a response timeout while
 * anything is awaited, resends on a lossy link, and the reconnect back-off after Lose, which
 * returns to Waiting, forgets all requests and doubles the wait up to 30 s.
 */
#include "comm/communication_network.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tv {
namespace {

// Warning 8: the server set the inactivity time to the nearest it allows; the session is open.
constexpr std::uint8_t kSetToNearest = 8;
// Keep-alive goes out when half the inactivity time has passed without a request.
constexpr int kKeepAliveShare = 2;
// This floors the keep-alive interval when the server grants a very short inactivity time: 150 ms
// granted gives 75 ms, raised to 100.
constexpr int kShortestKeepAliveMs = 100;

}  // namespace

TCommunication_Network::TCommunication_Network(const TDevice_Record& ADevice, Scheduler& scheduler,
                                               std::unique_ptr<StreamSocket> socket)
    : TCommunication_Network(ADevice, scheduler,
                             std::make_unique<HartIpTcpLink>(std::move(socket))) {}

TCommunication_Network::TCommunication_Network(const TDevice_Record& ADevice, Scheduler& scheduler,
                                               std::unique_ptr<HartIpLink> link)
    : TCommunication_Base(ADevice, scheduler),
      link_(std::move(link)),
      address_(parseNetworkAddress(ADevice.IP_Address, hartip::kDefaultPort)),
      keepAlive_(scheduler.createTimer()),
      response_(scheduler.createTimer()),
      resend_(scheduler.createTimer()),
      retry_(scheduler.createTimer()) {
  // The link's callbacks capture this, and the destructor clears them after Close.
  link_->onConnected = [this] { On_Connected(); };
  link_->onMessage = [this](const hartip::Message& m) { Handle(m); };
  link_->onClosed = [this](const std::string& reason) {
    // A close reported while Closed or Waiting is ignored. Otherwise the session is lost, with the
    // link's reason.
    if (state_ == Session::Closed || state_ == Session::Waiting) return;
    Lose(reason);
  };
  link_->onDropped = [this](const std::string& why) { Log_Once("HART-IP " + why + ": dropped"); };
  keepAlive_->setOnTimer([this] { Keep_Alive(); });
  response_->setInterval(kResponseTimeoutMs);
  response_->setOnTimer(
      [this] { Lose("no response for " + std::to_string(kResponseTimeoutMs / 1000) + " s"); });
  resend_->setOnTimer([this] { Resend_Due(); });
  retry_->setOnTimer([this] {
    // The retry is one-shot: the timer is disabled before Connect so it does not fire again while
    // connecting.
    retry_->setEnabled(false);
    Connect();
  });
}

TCommunication_Network::~TCommunication_Network() {
  // Clearing the callbacks after Close keeps the link from calling back into this channel while
  // its members are destroyed.
  Close();
  link_->onConnected = nullptr;
  link_->onMessage = nullptr;
  link_->onClosed = nullptr;
  link_->onDropped = nullptr;
}

std::string TCommunication_Network::addressText() const {
  // Uses the parsed address's text when IP_Address parsed, else the raw field as typed.
  return address_ ? address_->text() : FDevice.IP_Address;
}

void TCommunication_Network::Open() {
  const std::string name = addressText();
  Status(4, "Opening " + name);
  Status(1, name);
  Status(2, "HART-IP " + link_->name() + " " +
                std::to_string(address_ ? address_->port : hartip::kDefaultPort));
  // The status texts go out before the check so the panel names the bad address too. The throw
  // leaves state_ as it was, with no timer started.
  if (!address_) {
    Status(4, "Error opening " + name);
    Log("Error opening " + name + ": not an IPv4 address");
    throw NetworkAddressError("\"" + name + "\" is not an IPv4 address");
  }
  Connect();
}

void TCommunication_Network::Connect() {
  // address_ is dereferenced unchecked. Connect is called only from Open, after its check, and
  // from the retry timer.
  state_ = Session::Connecting;
  link_->connect(*address_);
}

void TCommunication_Network::On_Connected() {
  state_ = Session::Initiating;
  // Each connection numbers requests from 0 and drops anything awaited on the previous one, so old
  // sequence numbers cannot match.
  sequence_ = 0;
  Forget_Requests();
  // Asks, as primary master, for a 30 s inactivity close. The server's answer may change it (see
  // Session_Answered).
  const auto body = hartip::sessionInitiateBody(hartip::kPrimaryMaster, kInactivityCloseMs);
  Request(hartip::id::kSessionInitiate, body);
}

std::uint16_t TCommunication_Network::Request(std::uint8_t messageId,
                                              std::span<const std::uint8_t> body) {
  hartip::Header h;
  h.messageType = hartip::type::kRequest;
  h.messageId = messageId;
  // The post-increment wraps from 65535 to 0 because sequence_ is 16-bit.
  h.sequence = sequence_++;
  // The response timer starts only with the first outstanding request. Afterwards only
  // Heard_From_Server restarts it, so newer requests cannot hide an old one's silence.
  if (awaiting_.empty()) response_->restart();
  // operator[] creates the entry keyed by the new sequence number, with sends at 1 for this first
  // write.
  Pending& p = awaiting_[h.sequence];
  p.messageId = messageId;
  p.bytes = hartip::encodeMessage(h, body);
  // The first resend is due 1000 ms from now. Arm_Resend only acts on it when the link is lossy.
  p.resendAtMs = scheduler_.nowMs() + kDatagramRetryMs;
  // Any request keeps the session alive; keep-alive is due only after a quiet spell.
  if (state_ == Session::Open) keepAlive_->restart();
  link_->send(p.bytes);
  Arm_Resend();
  return h.sequence;
}

// A datagram may be lost on the way: the request goes again, with its sequence number, until it
// has gone its tries; then it counts as unanswered.
void TCommunication_Network::Resend_Due() {
  // Disabled first. Arm_Resend at the end sets the timer for the next due entry.
  resend_->setEnabled(false);
  const std::int64_t now = scheduler_.nowMs();
  // Used-up entries are gathered first and handled after the loop, because Unanswered may call
  // Lose, which clears awaiting_.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> unanswered;
  for (auto& [sequence, p] : awaiting_) {
    if (p.resendAtMs > now) continue;
    // With 3 tries, a request goes out at 0 ms and again at 1000 and 2000, and is declared
    // unanswered at the check around 3000.
    if (p.sends >= kDatagramTries) {
      unanswered.emplace_back(sequence, p.messageId);
      continue;
    }
    ++p.sends;
    p.resendAtMs = now + kDatagramRetryMs;
    if (Logging)
      Log("HART-IP " + hartip::messageIdName(p.messageId) + " " + std::to_string(sequence) +
          " sent again");
    link_->send(p.bytes);
  }
  for (const auto& [sequence, messageId] : unanswered) {
    // An erase that returns 0 means an earlier Unanswered already cleared the map through Lose, so
    // the entry is skipped.
    if (awaiting_.erase(sequence) == 0) continue;
    Unanswered(sequence, messageId);
    // After a loss nothing is re-armed, since Lose already stopped the timers.
    if (state_ == Session::Waiting || state_ == Session::Closed) return;
  }
  Arm_Resend();
}

void TCommunication_Network::Arm_Resend() {
  // A link that is not lossy never resends, and only the response timeout covers it.
  if (!link_->lossy() || awaiting_.empty()) {
    resend_->setEnabled(false);
    return;
  }
  // The timer is set for the earliest due entry, at least 1 ms away. Entries due at now+400 and
  // now+900 give 400.
  std::int64_t due = awaiting_.begin()->second.resendAtMs;
  for (const auto& entry : awaiting_)
    due = std::min(due, entry.second.resendAtMs);
  resend_->setInterval(static_cast<int>(std::max<std::int64_t>(1, due - scheduler_.nowMs())));
  resend_->restart();
}

// Every try of a datagram went unanswered.
void TCommunication_Network::Unanswered(std::uint16_t sequence, std::uint8_t messageId) {
  const std::string what = "no answer to HART-IP " + hartip::messageIdName(messageId) + " after " +
                           std::to_string(kDatagramTries) + " tries";
  // A lost Keep Alive or Session Initiate ends the connection. A lost Session Close is ignored.
  // Only a lost PDU leaves the session open.
  if (messageId != hartip::id::kTokenPassingPdu) {
    if (messageId != hartip::id::kSessionClose) Lose(what);
    return;
  }
  Log_Once(addressText() + ": " + what);
  // Only the current PDU raises OnNoAnswer. An older PDU's loss is only logged.
  if (lastPdu_ != sequence) return;
  lastPdu_.reset();
  if (auto h = OnNoAnswer) h();
}

void TCommunication_Network::Send(int byteCount, const std::string& Preamble,
                                  std::span<const std::uint8_t> Msg) {
  TCommunication_Base::Send(byteCount, Preamble, Msg);
  // Base Send runs first, so the lamp lights even when nothing goes out. Without an open session,
  // the caller hears at once through OnNoAnswer.
  if (state_ != Session::Open) {
    if (Logging) Log("Not sent: no HART-IP session with " + addressText());
    if (auto h = OnNoAnswer) h();
    return;
  }
  // byteCount is the index of the last byte; the preamble stays off the network.
  const auto count = static_cast<std::size_t>(std::clamp<long long>(
      static_cast<long long>(byteCount) + 1, 0, static_cast<long long>(Msg.size())));
  // byteCount + 1 is clamped to the message size: byteCount 9 on a 20-byte Msg sends 10 bytes, -1
  // sends none, and 30 sends 20. This PDU becomes the only one whose response is delivered.
  lastPdu_ = Request(hartip::id::kTokenPassingPdu, Msg.first(count));
  // What crossed the network: the frame, without preambles.
  if (auto h = onFrameSent) h(Msg.first(count));
}

void TCommunication_Network::Handle(const hartip::Message& m) {
  // Messages arriving after a loss or Close are ignored.
  if (state_ == Session::Waiting || state_ == Session::Closed) return;
  const auto asked = awaiting_.find(m.header.sequence);
  // An answer must be a non-request whose sequence number is still awaited, with the same message
  // id. A request from the server or a stray response consumes no entry.
  const bool answer = m.header.messageType != hartip::type::kRequest && asked != awaiting_.end() &&
                      asked->second.messageId == m.header.messageId;
  if (answer) awaiting_.erase(asked);
  // Any message, matched or not, counts as hearing from the server and resets the response
  // timeout.
  Heard_From_Server();
  Arm_Resend();
  if (m.header.messageType == hartip::type::kRequest) {
    // The server ends the session (its inactivity timer ran out, or it shuts down).
    if (m.header.messageId == hartip::id::kSessionClose) Lose("session closed by the server");
    return;
  }
  if (!answer) {
    Log_Once("HART-IP " + hartip::messageIdName(m.header.messageId) + " " +
             std::to_string(m.header.sequence) + " answers no request: dropped");
    return;
  }
  if (m.header.messageType == hartip::type::kError || m.header.messageType == hartip::type::kNak) {
    Refused(m);
    return;
  }
  if (m.header.messageType != hartip::type::kResponse) return;
  // A Keep Alive or Session Close response needs nothing more, because its entry is already
  // erased.
  if (m.header.messageId == hartip::id::kSessionInitiate) {
    Session_Answered(m);
  } else if (m.header.messageId == hartip::id::kTokenPassingPdu) {
    Pdu_Answered(m);
  }
}

void TCommunication_Network::Heard_From_Server() {
  // The timeout runs only while something is awaited.
  if (awaiting_.empty()) {
    response_->setEnabled(false);
  } else {
    response_->restart();
  }
}

void TCommunication_Network::Session_Answered(const hartip::Message& m) {
  const auto granted = hartip::readSessionInitiateBody(m.body);
  // Status 0 or warning 8 opens the session. Anything else is refused, which for Session Initiate
  // means Lose and a retry.
  if (m.header.status != 0 && m.header.status != kSetToNearest) {
    Refused(m);
    return;
  }
  // A granted time of 0, or an unreadable body, keeps the previous value.
  if (granted && granted->inactivityCloseMs > 0) inactivityMs_ = granted->inactivityCloseMs;
  state_ = Session::Open;
  // Success resets the back-off, so the next loss waits 1 s again.
  retryMs_ = kFirstRetryMs;
  wasOpen_ = true;
  problemShown_ = false;
  // Clearing lastLogged_ lets the same error be logged again after a good session.
  lastLogged_.clear();
  keepAlive_->setInterval(
      std::max(kShortestKeepAliveMs, static_cast<int>(inactivityMs_ / kKeepAliveShare)));
  keepAlive_->restart();
  Log("HART-IP session open with " + addressText() + " over " + link_->name() +
      ", inactivity close " + std::to_string(inactivityMs_) + " ms");
  Status(6, addressText() + " open");
  if (auto h = OnLineReady) h();
}

void TCommunication_Network::Pdu_Answered(const hartip::Message& m) {
  // When lastPdu_ is empty (the PDU was already answered or refused), the comparison also counts
  // as too late.
  if (m.header.sequence != lastPdu_) {
    if (Logging) Log("HART-IP response " + std::to_string(m.header.sequence) + " came too late");
    return;
  }
  // An empty body is treated as a refusal, since there is no frame to deliver.
  if (m.body.empty()) {
    Refused(m);
    return;
  }
  lastPdu_.reset();
  // The first good answer replaces an earlier refusal on the status panel with "open".
  if (problemShown_) {
    problemShown_ = false;
    Status(6, addressText() + " open");
  }
  Deliver(m.body);
}

// An error or a NAK: said on the status panel in red. A refused session is tried again later.
void TCommunication_Network::Refused(const hartip::Message& m) {
  // "failed" covers a Session Initiate response with a bad status and a PDU response with an empty
  // body. Handle sends NAK and error here directly.
  const std::string kind = m.header.messageType == hartip::type::kNak     ? "refused (NAK)"
                           : m.header.messageType == hartip::type::kError ? "error"
                                                                          : "failed";
  const std::string text = "HART-IP " + hartip::messageIdName(m.header.messageId) + " " + kind +
                           ", " + hartip::statusText(m.header.status);
  Log(addressText() + ": " + text);
  const bool pduRefused =
      m.header.messageId == hartip::id::kTokenPassingPdu && m.header.sequence == lastPdu_;
  if (pduRefused) lastPdu_.reset();
  // A refused session goes through Lose, which shows the error and schedules a reconnect.
  if (m.header.messageId == hartip::id::kSessionInitiate) {
    Lose(text);
    return;
  }
  problemShown_ = true;
  Status(5, text);
  // Only the current PDU raises OnNoAnswer, so its waiting caller moves on. Other refusals only
  // show on the panel.
  if (pduRefused)
    if (auto h = OnNoAnswer) h();
}

void TCommunication_Network::Deliver(std::span<const std::uint8_t> frame) {
  // Clearing first means FByte_Count counts only this reply.
  Clear_Buffer();
  const auto put = [this](std::uint8_t b) {
    // Bytes beyond 2500 are dropped: a 2600-byte body keeps its first 2495 after the 5 preambles.
    if (FByte_Count < kBufferSize) In_Buffer[static_cast<std::size_t>(FByte_Count++)] = b;
  };
  for (int i = 0; i < kDeliveredPreambles; ++i)
    put(0xFF);
  for (const std::uint8_t b : frame)
    put(b);
  Receive();
}

void TCommunication_Network::Receive() {
  // The answer reaches the handlers before the base raises the receive lamp event.
  Hand_On_Answer();
  TCommunication_Base::Receive();
}

void TCommunication_Network::Keep_Alive() {
  // A timer tick outside Open sends nothing.
  if (state_ != Session::Open) return;
  Request(hartip::id::kKeepAlive, {});
}

void TCommunication_Network::Lose(const std::string& reason) {
  // Read before state_ changes, to tell a lost session from a failed open.
  const bool wasOpen = state_ == Session::Open;
  link_->close();
  Stop_Timers();
  state_ = Session::Waiting;
  Forget_Requests();
  Clear_Buffer();
  const std::string name = addressText();
  if (wasOpen) {
    Status(4, name + " lost: " + reason);
    Status(5, "Network Connection Error");
    // Debug starts the log file if it is not already started, so a lost session is recorded.
    Debug();
    Log(name + " lost: " + reason + "; connecting again");
  } else {
    Status(5, "Error opening " + name);
    // Failed opens go through Log_Once, so a server that fails every retry the same way adds one
    // line, not one per attempt.
    Log_Once("Error opening " + name + ": " + reason);
  }
  retry_->setInterval(retryMs_);
  retry_->setEnabled(true);
  // The waits run 1, 2, 4, 8 and 16 s, then 30 s on every later failure.
  retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
}

void TCommunication_Network::Close() {
  // Only an open session gets Session Close. In any other state the link is just closed.
  const bool open = state_ == Session::Open;
  Stop_Timers();
  retry_->setEnabled(false);
  state_ = Session::Closed;
  if (!open) {
    link_->close();
    Forget_Requests();
    return;
  }
  // The server answers Session Close and closes its side; the answer is read before the
  // connection goes, so it ends in order and not with a reset.
  const std::uint16_t bye = Request(hartip::id::kSessionClose, {});
  // Nothing is sent again, and no silence counts as a loss: the session is over.
  Stop_Timers();
  // finish is given up to 1000 ms and returns what arrived. Only a matching Session Close response
  // is logged, and other messages are discarded.
  for (const hartip::Message& m : link_->finish(kCloseWaitMs)) {
    if (m.header.sequence == bye && m.header.messageId == hartip::id::kSessionClose &&
        m.header.messageType == hartip::type::kResponse)
      Log("HART-IP session with " + addressText() + " closed");
  }
  // Cleared after finish, so nothing from the old session is still awaited at a later Open.
  Forget_Requests();
}

void TCommunication_Network::Stop_Timers() {
  keepAlive_->setEnabled(false);
  response_->setEnabled(false);
  resend_->setEnabled(false);
}

void TCommunication_Network::Forget_Requests() {
  awaiting_.clear();
  lastPdu_.reset();
}

void TCommunication_Network::Debug() {
  // The log starts once, and later calls keep the same file name.
  if (!Logging) Start_Log();
}

// A server that keeps refusing must not fill the log.
void TCommunication_Network::Log_Once(const std::string& line) {
  // Only back-to-back repeats are suppressed. Two lines that alternate are both logged each time.
  if (line == lastLogged_) return;
  lastLogged_ = line;
  Log(line);
}

}  // namespace tv
