#pragma once

#include <string>

#include "hart/sensor_identity.h"

namespace tv::cli {

std::string IdentityJson(const IdentityReport& r);
// Several lines, each ending in a newline.
std::string IdentityText(const IdentityReport& r);

}  // namespace tv::cli
