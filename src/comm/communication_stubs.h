#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "comm/communication_base.h"

namespace tv {

// The channel kinds that exist in the configuration but have no link yet (wireless module,
// mobile host): every operation does nothing, not even the lamps.
class InactiveChannel : public TCommunication_Base {
 public:
  using TCommunication_Base::TCommunication_Base;

  void Send(int, const std::string&, std::span<const std::uint8_t>) override {}
  void Receive() override {}
  void Save_Settings() override {}
  void Load_Settings() override {}
  void Open() override {}
  void Close() override {}
};

class TCommunication_WirelessModule : public InactiveChannel {
 public:
  using InactiveChannel::InactiveChannel;
};

class TCommunication_Android : public InactiveChannel {
 public:
  using InactiveChannel::InactiveChannel;
};

}  // namespace tv
