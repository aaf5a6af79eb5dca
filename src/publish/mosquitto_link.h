#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "event/scheduler.h"
#include "publish/broker_link.h"
#include "publish/broker_url.h"

struct mosquitto;

namespace tv {

struct BrokerOptions {
  BrokerUrl url;
  // mqtts: the certificate authority that signed the broker's certificate; empty: the system's.
  std::string caFile;
  std::string user;
  std::string password;  // never logged
  std::string clientId;
  // The last will: the broker publishes it (retained) when the connection dies unannounced.
  std::string willTopic;
  std::string willPayload = "offline";
  int keepaliveS = 30;
};

// libmosquitto on the scheduler: its socket is one more watched descriptor, its keepalive a
// timer; no thread of its own. Each connection attempt gets a fresh client, so nothing the
// library kept of an old connection is sent again behind the publisher's back.
class MosquittoLink : public BrokerLink {
 public:
  MosquittoLink(Scheduler& scheduler, BrokerOptions options);
  ~MosquittoLink() override;
  MosquittoLink(const MosquittoLink&) = delete;
  MosquittoLink& operator=(const MosquittoLink&) = delete;

  void connect() override;
  void disconnect() override;
  int publish(const std::string& topic, const std::string& payload, int qos, bool retain) override;
  bool flushed() const override;

 private:
  static void OnConnect(mosquitto* m, void* self, int rc);
  static void OnDisconnect(mosquitto* m, void* self, int rc);
  static void OnPublish(mosquitto* m, void* self, int mid);
  static void OnLog(mosquitto* m, void* self, int level, const char* text);
  // The library's result as a reason for the log.
  std::string Reason(int rc, int savedErrno) const;

  // A new client with the options; false (and `error`) when the library refuses one.
  bool Create(std::string& error);
  void Destroy();
  void Readable();
  void Writable();
  void Misc();
  // After every call into the library: the socket may have closed or want writing.
  void AfterIo();
  void Lost(const std::string& reason);
  // Raised from the loop, never from inside connect().
  void Later(std::function<void()> f);

  Scheduler& scheduler_;
  BrokerOptions options_;
  mosquitto* mosq_ = nullptr;
  std::unique_ptr<FdWatch> watch_;
  int fd_ = -1;
  bool connecting_ = false;
  bool connected_ = false;
  bool writeSeen_ = false;
  // Why the library ended the connection, said inside one of its calls.
  std::string refusal_;
  std::string closeReason_;
  std::string tlsError_;  // OpenSSL's own words for a failed handshake
  std::unique_ptr<Timer> misc_;
  std::unique_ptr<Timer> later_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace tv
