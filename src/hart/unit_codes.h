#pragma once

#include <optional>
#include <string>

namespace tv {

// The short name the HART engineering unit code table gives a unit code ("m3/h" for 19), for
// the codes of pressure, flow, temperature, electrical, volume, length, time, mass and mass flow
// units and the special codes; nothing for another.
std::optional<std::string> HartUnitName(int code);
// "m3/h (19)", or "unit 19" for a code without a name here.
std::string HartUnitText(int code);

}  // namespace tv
