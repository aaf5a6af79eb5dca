#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tv {
class THART_Base;
}

namespace tv::cli {

using FieldValue = std::variant<std::int64_t, float, bool, std::string>;

struct DeviceField {
  std::string name;  // the field's own name in the device record
  FieldValue value;
};

// Every field of the device record that the session lets us read, grouped as the record is,
// with the radar model's calibration segments and settings when the session is a radar (whose
// antenna and low-dielectric getters are not const).
std::vector<DeviceField> DeviceFields(THART_Base& hart);

std::string FieldJson(const FieldValue& v);
std::string FieldText(const FieldValue& v);
// {"name": value, ...}
std::string FieldsJson(const std::vector<DeviceField>& fields);

}  // namespace tv::cli
