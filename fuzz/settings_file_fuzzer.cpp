// Arbitrary bytes as a settings file (restore, compare): either refused with a reason, or a
// snapshot whose every setting the sensor could hold, and which the writer writes back into a
// file that reads as the same snapshot.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/settings_catalogue.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::SettingsSnapshot snapshot;
  try {
    snapshot = tv::ParseSettingsJson(text);
  } catch (const tv::SettingsFileError& e) {
    if (std::string_view(e.what()).empty()) __builtin_trap();
    return 0;
  }
  for (const tv::SettingEntry& e : snapshot.settings) {
    const tv::SettingSpec* spec = tv::FindSetting(e.key);
    if (spec == nullptr || !tv::Unfit(*spec, e.value).empty()) __builtin_trap();
  }
  const tv::SettingsSnapshot again = tv::ParseSettingsJson(tv::SettingsJson(snapshot));
  if (again.time != snapshot.time || again.program != snapshot.program ||
      again.tank != snapshot.tank || again.settings.size() != snapshot.settings.size() ||
      again.identity.size() != snapshot.identity.size())
    __builtin_trap();
  for (std::size_t i = 0; i < snapshot.settings.size(); ++i) {
    if (!(again.settings[i].value == snapshot.settings[i].value)) __builtin_trap();
  }
  return 0;
}
