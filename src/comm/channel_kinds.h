#pragma once

#include <memory>
#include <span>
#include <string>

#include "comm/channel_factory.h"
#include "comm/comm_type.h"

namespace tv {

// Where a channel's port or sockets come from; an empty one means the system's own.
struct ChannelParts {
  PortFactory ports;
  SocketFactory sockets;
  DatagramFactory datagrams;
};

// One kind of channel a device row can name: how its line is known (tanks whose rows give the
// same key share one channel and take turns on it; no key, never shared) and how its channel is
// made (closed). Adding a kind is a row here and its channel class; the wizard's page for it is
// in comm/ui.
struct ChannelKind {
  TCommType Kind = ctNone;
  std::string (*LineKey)(const TDevice_Record& device) = nullptr;
  std::unique_ptr<TCommunication_Base> (*Make)(const TDevice_Record& device, Scheduler& scheduler,
                                               ChannelParts& parts) = nullptr;
};

// Every kind, by CommType.
std::span<const ChannelKind> ChannelKinds();
// The row of a kind; the base channel's (which sends nothing) for an unknown one.
const ChannelKind& FindChannelKind(int commType);

}  // namespace tv
