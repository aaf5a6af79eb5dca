#pragma once

#include <optional>
#include <string>

namespace tv {

// The name the HART manufacturer code table gives a manufacturer code, for the common ones.
std::optional<std::string> ManufacturerName(int code);
// "Rosemount (0x0026)", or "manufacturer 0x1234" for a code the table here does not hold.
std::string ManufacturerText(int code);

}  // namespace tv
