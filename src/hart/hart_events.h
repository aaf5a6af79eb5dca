#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace tv {

// Reply events carry no arguments: handlers read the device record.
using TOn_Command_Reply = std::function<void()>;
// The raw reply, for handlers that decode a block themselves: the buffer and the delimiter index.
using TOn_Development = std::function<void(std::span<const std::uint8_t> Msg, int iStartAddress)>;
// Every accepted reply: the buffer, its byte count and the reply's command number.
using TOn_debug =
    std::function<void(std::span<const std::uint8_t> Msg, int byteCount, int command)>;

// Raises a single-handler event through a local copy, so the handler may clear or replace the
// very event that is running, or close the dialog that owns it.
template <typename Event, typename... Args>
void Raise(const Event& event, Args&&... args) {
  if (auto handler = event) handler(std::forward<Args>(args)...);
}

// The command numbers that have an `On_Command_<n>_Reply` event of type TOn_Command_Reply
// (124 has its own type). X(n) is expanded once per number.
// clang-format off
#define TV_HART_REPLY_EVENTS(X)                                                                   \
  X(0) X(1) X(2) X(3) X(6) X(7) X(8) X(9) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19)  \
  X(20) X(21) X(22) X(23) X(34) X(35) X(36) X(37) X(38) X(40) X(42) X(44) X(47) X(48) X(59)      \
  X(122) X(123) X(125) X(126) X(127) X(128) X(129) X(130) X(131) X(132) X(133) X(134) X(135)     \
  X(136) X(137) X(138) X(139) X(140) X(141) X(142) X(143) X(144) X(145) X(146) X(147) X(148)     \
  X(149) X(150) X(151) X(152) X(153) X(154) X(155) X(156) X(157) X(158) X(159) X(160) X(161)     \
  X(162) X(163) X(164) X(165) X(166) X(167) X(168) X(169) X(170) X(171) X(172) X(173) X(174)     \
  X(175) X(176) X(177) X(178) X(179) X(199) X(200) X(201) X(202) X(203) X(204) X(205)
// clang-format on

}  // namespace tv
