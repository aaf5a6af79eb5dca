#pragma once

#include <optional>
#include <string>

namespace tv {

// The text of a response code in a reply to `command`: "Error, Command Not Implemented" for 64
// whatever the command; the group's text for a code it lists; "Undefined" for a code it does not
// list; nothing (std::nullopt) for a command that belongs to no group.
std::optional<std::string> ResponseCodeText(int command, int code);

// The text of a communication-error summary byte (bit 0x80 set): "Comm Error" and its flags.
std::string CommErrorText(int summary);

}  // namespace tv
