#pragma once

#include <cstdint>
#include <span>

#include "trace/transaction.h"

namespace tv {

// A request as the master wrote it (preambles, then a short or long frame): its command,
// address and data in words. The status says what is wrong with a frame that is not whole.
DecodedFrame DecodeRequest(std::span<const std::uint8_t> bytes);

}  // namespace tv
