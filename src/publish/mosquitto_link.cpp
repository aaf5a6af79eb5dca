/*
 * Drives a libmosquitto client from the scheduler. connect() makes a fresh client and starts a
 * non-blocking connect, whose socket is then watched, while a one-second timer runs the library's
 * housekeeping. Every library call is followed by AfterIo, which notices a closed socket and keeps
 * write interest in step with the library. Callbacks only record state or forward to the owner's
 * handlers, and Lost turns a failure into one onDisconnected report.
 */
#include "publish/mosquitto_link.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tv {
namespace {

// The period of mosquitto_loop_misc, which sends keepalive pings and notices a silent broker.
constexpr int kMiscMs = 1000;
constexpr int kQoS = 1;
constexpr int kMaxInFlight = 20;
// Where Debian keeps the system's certificate authorities, hashed for OpenSSL.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

void InitLibrary() {
  // A function-local static runs mosquitto_lib_init once per process, however many links are made.
  static const bool done = [] {
    mosquitto_lib_init();
    return true;
  }();
  (void)done;
}

}  // namespace

// The system's reason for a system error; OpenSSL's for a failed handshake.
std::string MosquittoLink::Reason(int rc, int savedErrno) const {
  // savedErrno is errno as taken right after the failing call, before other calls could change it.
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(savedErrno);
  if (rc == MOSQ_ERR_EAI) return "the broker's host name cannot be resolved";
  if (rc == MOSQ_ERR_TLS) {
    return "TLS failed" + (tlsError_.empty() ? std::string() : " (" + tlsError_ + ")") +
           ": is the broker's certificate signed by the authority given, and for this host name?";
  }
  return mosquitto_strerror(rc);
}

MosquittoLink::MosquittoLink(Scheduler& scheduler, BrokerOptions options)
    : scheduler_(scheduler),
      options_(std::move(options)),
      misc_(scheduler.createTimer()),
      later_(scheduler.createTimer()) {
  InitLibrary();
  misc_->setInterval(kMiscMs);
  misc_->setOnTimer([this] { Misc(); });
  later_->setInterval(1);
  // Runs everything queued by Later on the next tick. The timer is turned off first, so a Later
  // call from inside a queued function turns it on again.
  later_->setOnTimer([this] {
    later_->setEnabled(false);
    while (!pending_.empty()) {
      auto f = std::move(pending_.front());
      pending_.pop_front();
      f();
    }
  });
}

MosquittoLink::~MosquittoLink() {
  Destroy();
}

bool MosquittoLink::Create(std::string& error) {
  Destroy();
  // Clean session, with this link as the user data that each static callback gets back as self.
  mosq_ =
      mosquitto_new(options_.clientId.empty() ? nullptr : options_.clientId.c_str(), true, this);
  if (mosq_ == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  mosquitto_connect_callback_set(mosq_, &MosquittoLink::OnConnect);
  mosquitto_disconnect_callback_set(mosq_, &MosquittoLink::OnDisconnect);
  mosquitto_publish_callback_set(mosq_, &MosquittoLink::OnPublish);
  mosquitto_log_callback_set(mosq_, &MosquittoLink::OnLog);
  mosquitto_max_inflight_messages_set(mosq_, kMaxInFlight);
  int rc = MOSQ_ERR_SUCCESS;
  if (!options_.willTopic.empty()) {
    rc = mosquitto_will_set(mosq_, options_.willTopic.c_str(),
                            static_cast<int>(options_.willPayload.size()),
                            options_.willPayload.data(), kQoS, true);
  }
  if (rc == MOSQ_ERR_SUCCESS && !options_.user.empty()) {
    rc = mosquitto_username_pw_set(mosq_, options_.user.c_str(),
                                   options_.password.empty() ? nullptr : options_.password.c_str());
  }
  if (rc == MOSQ_ERR_SUCCESS && options_.url.tls) {
    // The broker's certificate is checked against the authority and its host name; a broker
    // that cannot prove who it is gets no connection (and no password).
    rc =
        options_.caFile.empty()
            ? mosquitto_tls_set(mosq_, nullptr, kSystemCaPath, nullptr, nullptr, nullptr)
            : mosquitto_tls_set(mosq_, options_.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    // A second argument of 1 asks OpenSSL to verify the peer's certificate.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(mosq_, 1, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      error = "the TLS settings are refused (" + std::string(mosquitto_strerror(rc)) +
              "); is the CA file readable?";
      return false;
    }
  }
  if (rc != MOSQ_ERR_SUCCESS) {
    error = mosquitto_strerror(rc);
    return false;
  }
  return true;
}

void MosquittoLink::Destroy() {
  watch_.reset();
  misc_->setEnabled(false);
  fd_ = -1;
  connecting_ = connected_ = false;
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
  mosq_ = nullptr;
}

void MosquittoLink::connect() {
  if (connecting_ || connected_) return;
  std::string error;
  if (!Create(error)) {
    // Counted as connecting so that Lost reports the failure, which is posted through Later rather
    // than raised inside connect().
    connecting_ = true;
    Later([this, error] { Lost(error); });
    return;
  }
  connecting_ = true;
  writeSeen_ = false;
  refusal_.clear();
  closeReason_.clear();
  tlsError_.clear();
  const int rc = mosquitto_connect_async(mosq_, options_.url.host.c_str(), options_.url.port,
                                         options_.keepaliveS);
  // Saved at once, because Reason needs the connect call's errno.
  const int saved = errno;
  if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
    const std::string reason = Reason(rc, saved);
    Later([this, reason] { Lost(reason); });
    return;
  }
  fd_ = mosquitto_socket(mosq_);
  watch_ = scheduler_.watchFd(
      fd_, [this] { Readable(); }, [this] { Writable(); });
  misc_->setEnabled(true);
  // Write interest is on while the connect is pending, since a non-blocking connect shows that it
  // finished by becoming writable.
  AfterIo();
}

void MosquittoLink::disconnect() {
  // A failure queued by connect() is dropped: the caller asked to disconnect and gets no report.
  pending_.clear();
  later_->setEnabled(false);
  if (mosq_ == nullptr) return;
  const bool open = connected_;
  connecting_ = connected_ = false;
  if (open) {
    mosquitto_disconnect(mosq_);
    // The DISCONNECT goes out now, or with the socket.
    mosquitto_loop_write(mosq_, 1);
  }
  Destroy();
}

int MosquittoLink::publish(const std::string& topic, const std::string& payload, int qos,
                           bool retain) {
  if (!connected_) return -1;
  int mid = 0;
  const int rc = mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.data(), qos, retain);
  AfterIo();
  return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

bool MosquittoLink::flushed() const {
  return mosq_ == nullptr || !mosquitto_want_write(mosq_);
}

void MosquittoLink::Readable() {
  if (mosq_ == nullptr) return;
  const int rc = mosquitto_loop_read(mosq_, 1);
  const int saved = errno;
  // OnConnect stores a broker refusal during loop_read; it is reported here, once the library call
  // has returned.
  if (!refusal_.empty()) {
    Lost(refusal_);
  } else if (rc != MOSQ_ERR_SUCCESS) {
    Lost(Reason(rc, saved));
  }
  AfterIo();
}

void MosquittoLink::Writable() {
  if (mosq_ == nullptr) return;
  // The first writable event ends the forced write interest that AfterIo keeps while connecting.
  writeSeen_ = true;
  const int rc = mosquitto_loop_write(mosq_, 1);
  const int saved = errno;
  if (rc != MOSQ_ERR_SUCCESS && mosq_ != nullptr) Lost(Reason(rc, saved));
  AfterIo();
}

void MosquittoLink::Misc() {
  if (mosq_ == nullptr) return;
  const int rc = mosquitto_loop_misc(mosq_);
  if (rc != MOSQ_ERR_SUCCESS && mosq_ != nullptr) Lost("the broker stopped answering");
  AfterIo();
}

void MosquittoLink::AfterIo() {
  if (mosq_ == nullptr) return;
  // The library closes a failed connection itself; a socket number that no longer matches fd_ is
  // how that shows.
  if (mosquitto_socket(mosq_) != fd_) {
    // The library closed the connection.
    Lost(closeReason_.empty() ? std::string("the connection closed") : closeReason_);
    return;
  }
  if (watch_) watch_->setWriteInterest(mosquitto_want_write(mosq_) || (connecting_ && !writeSeen_));
}

void MosquittoLink::Lost(const std::string& reason) {
  // When the link is neither connecting nor connected, the loss was reported already or
  // disconnect() asked for it, so only the client is torn down.
  const bool reported = !connecting_ && !connected_;
  // Runs before the handler, so a connect() called from the handler starts from an idle link.
  Destroy();
  if (reported) return;
  if (auto h = onDisconnected) h(refusal_.empty() ? reason : refusal_);
}

void MosquittoLink::Later(std::function<void()> f) {
  pending_.push_back(std::move(f));
  later_->setEnabled(true);
}

void MosquittoLink::OnConnect(mosquitto*, void* self, int rc) {
  auto* link = static_cast<MosquittoLink*>(self);
  if (rc != 0) {
    link->refusal_ =
        std::string("the broker refused the connection: ") + mosquitto_connack_string(rc);
    return;
  }
  link->connecting_ = false;
  link->connected_ = true;
  if (auto h = link->onConnected) h();
}

void MosquittoLink::OnDisconnect(mosquitto*, void* self, int rc) {
  auto* link = static_cast<MosquittoLink*>(self);
  // Kept for AfterIo, which reports it once it notices the socket has closed; a clean close leaves
  // the generic text.
  if (rc != MOSQ_ERR_SUCCESS) link->closeReason_ = link->Reason(rc, errno);
}

// Only OpenSSL's errors are kept: the library's other lines are not for the log.
void MosquittoLink::OnLog(mosquitto*, void* self, int level, const char* text) {
  constexpr std::string_view kOpenSsl = "OpenSSL Error";
  // 13 is the length of "OpenSSL Error", so only lines that begin with it pass.
  if (level != MOSQ_LOG_ERR || text == nullptr || std::string_view(text).substr(0, 13) != kOpenSsl)
    return;
  auto* link = static_cast<MosquittoLink*>(self);
  if (link->tlsError_.empty()) link->tlsError_ = text;
}

void MosquittoLink::OnPublish(mosquitto*, void* self, int mid) {
  auto* link = static_cast<MosquittoLink*>(self);
  if (auto h = link->onPublished) h(mid);
}

}  // namespace tv
