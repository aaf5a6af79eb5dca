#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tv::sim {

// "82 A1 B6 ..." for traces.
std::string hex(std::span<const std::uint8_t> bytes);

// What a command does, in a few words ("read primary variable"); empty when unknown.
std::string_view commandName(std::uint8_t command);

}  // namespace tv::sim
