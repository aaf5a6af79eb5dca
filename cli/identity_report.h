#pragma once

#include <string>

#include "hart/sensor_identity.h"
#include "publish/json.h"

namespace tv::cli {

// What identify says of another maker's device.
extern const char* const kNotAMakerSensor;

// The four revisions (universal, device, software, hardware) under their field names.
JsonObject& AddRevisions(JsonObject& o, const IdentityReport& r);
// The model, with a radar's band: "radar (26 GHz)".
std::string ModelText(const IdentityReport& r);

std::string IdentityJson(const IdentityReport& r);
// Several lines, each ending in a newline.
std::string IdentityText(const IdentityReport& r);

}  // namespace tv::cli
