#pragma once

#include <string>

namespace tv {

// The name of a HART command as a technician reads it in a frame log: the published names of
// the universal and common-practice commands, and what the maker's own commands (122 and up) do
// on these sensors. "Command N" for a number this program has no use for.
std::string CommandName(int command);

}  // namespace tv
