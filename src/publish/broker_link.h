#pragma once

#include <functional>
#include <string>

namespace tv {

// One connection to an MQTT broker, driven from the scheduler: the publisher's only way out, so
// tests put a fake in its place. Every outcome arrives through the callbacks, raised from the
// event loop; none is raised from inside a call to the link.
class BrokerLink {
 public:
  virtual ~BrokerLink() = default;

  // Starts connecting; onConnected or onDisconnected follows.
  virtual void connect() = 0;
  // Ends the connection cleanly (the broker does not send the last will); no callback follows.
  virtual void disconnect() = 0;
  // Queues a message for the open connection. Returns its message id, or -1 when there is no
  // connection to take it.
  virtual int publish(const std::string& topic, const std::string& payload, int qos,
                      bool retain) = 0;
  // Output still waiting for the socket.
  virtual bool flushed() const = 0;

  std::function<void()> onConnected;
  // The connection failed or ended; `reason` is for the log (never holds the password).
  std::function<void(const std::string& reason)> onDisconnected;
  // The broker has the message (PUBACK for QoS 1).
  std::function<void(int mid)> onPublished;
};

}  // namespace tv
