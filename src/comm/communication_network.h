#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/communication_base.h"
#include "comm/hart_ip_header.h"
#include "comm/hart_ip_link.h"
#include "comm/network_address.h"
#include "comm/stream_socket.h"

namespace tv {

// The "Network Interface" channel (kind 3): a HART-IP client to the device row's IP_Address
// (port 5094 unless the address names one), over TCP or, when the row's Protocol says so, UDP.
// It opens a session as primary master, keeps it alive while nothing else is sent, carries each
// request as a token-passing PDU (the HART frame without preambles) and hands on the response
// whose sequence number matches the last request, with preambles in front as a line would
// deliver it; a response to an older request is dropped. Over UDP a request left unanswered is
// sent again with its sequence number. A lost connection is said on the status panel and made
// again, waiting longer after each failure; Close ends the session with Session Close, reads
// the server's answer and closes in order.
class TCommunication_Network : public TCommunication_Base {
 public:
  // Asked for in Session Initiate: the server closes a session idle this long.
  static constexpr std::uint32_t kInactivityCloseMs = 30'000;
  // A request the server leaves unanswered this long (with nothing else heard from it): the
  // connection is taken as dead.
  static constexpr int kResponseTimeoutMs = 5'000;
  // Over UDP a request unanswered this long is sent again, until it has gone this many times.
  static constexpr int kDatagramRetryMs = 1'000;
  static constexpr int kDatagramTries = 3;
  // How long Close waits for the server's answer to Session Close.
  static constexpr int kCloseWaitMs = 1'000;
  // The wait before connecting again, doubled after every failure up to the most.
  static constexpr int kFirstRetryMs = 1'000;
  static constexpr int kMaxRetryMs = 30'000;
  // Put in front of a delivered reply, as a line carries them.
  static constexpr int kDeliveredPreambles = 5;

  enum class Session { Closed, Connecting, Initiating, Open, Waiting };

  // Over TCP, on this socket.
  TCommunication_Network(const TDevice_Record& ADevice, Scheduler& scheduler,
                         std::unique_ptr<StreamSocket> socket);
  TCommunication_Network(const TDevice_Record& ADevice, Scheduler& scheduler,
                         std::unique_ptr<HartIpLink> link);
  ~TCommunication_Network() override;

  void Send(int byteCount, const std::string& Preamble, std::span<const std::uint8_t> Msg) override;
  void Receive() override;
  // A response is a whole frame as the server sends it: fast polling goes on after the gap.
  bool lastAnswerWhole() const override { return true; }
  // Starts connecting; throws NetworkAddressError when IP_Address holds no IPv4 address.
  void Open() override;
  // Ends the session (Session Close, the server's answer read) and the connection.
  void Close() override;
  void Debug() override;

  // The server as the status panel names it: the address, with ":port" when not 5094.
  std::string addressText() const;
  Session Get_Session() const { return state_; }
  // What the server granted in answer to Session Initiate.
  std::uint32_t Get_Inactivity_Ms() const { return inactivityMs_; }
  // The wait before the next connect after a failure.
  int Get_Retry_Ms() const { return retryMs_; }

 private:
  // A request sent and not answered yet.
  struct Pending {
    std::uint8_t messageId = 0;
    std::vector<std::uint8_t> bytes;
    int sends = 1;
    std::int64_t resendAtMs = 0;
  };

  void Connect();
  void On_Connected();
  void Handle(const hartip::Message& m);
  void Session_Answered(const hartip::Message& m);
  void Pdu_Answered(const hartip::Message& m);
  void Refused(const hartip::Message& m);
  // Writes one request; returns its sequence number.
  std::uint16_t Request(std::uint8_t messageId, std::span<const std::uint8_t> body);
  void Heard_From_Server();
  void Keep_Alive();
  void Resend_Due();
  void Arm_Resend();
  void Unanswered(std::uint16_t sequence, std::uint8_t messageId);
  // Drops the connection and connects again after the back-off.
  void Lose(const std::string& reason);
  void Stop_Timers();
  void Forget_Requests();
  void Deliver(std::span<const std::uint8_t> frame);
  void Log_Once(const std::string& line);

  std::unique_ptr<HartIpLink> link_;
  std::optional<NetworkAddress> address_;
  Session state_ = Session::Closed;
  std::uint16_t sequence_ = 0;
  std::map<std::uint16_t, Pending> awaiting_;
  std::optional<std::uint16_t> lastPdu_;
  std::unique_ptr<Timer> keepAlive_;
  std::unique_ptr<Timer> response_;
  std::unique_ptr<Timer> resend_;
  std::unique_ptr<Timer> retry_;
  int retryMs_ = kFirstRetryMs;
  std::uint32_t inactivityMs_ = kInactivityCloseMs;
  bool wasOpen_ = false;
  bool problemShown_ = false;
  std::string lastLogged_;
};

}  // namespace tv
