/*
 * Builds a snapshot from the session through the identity and setting catalogues, keeping only
 * offered settings. FindValue searches linearly and returns the first match, pointing into the
 * vector.
 */
#include "settings/settings_snapshot.h"

#include "settings/settings_catalogue.h"

namespace tv {

const SettingValue* FindValue(const std::vector<SettingEntry>& entries, std::string_view key) {
  for (const SettingEntry& e : entries) {
    if (e.key == key) return &e.value;
  }
  return nullptr;
}

SettingsSnapshot TakeSnapshot(THART_Base& h) {
  SettingsSnapshot s;
  for (const IdentitySpec& i : IdentityCatalogue())
    s.identity.push_back({std::string(i.key), i.take(h)});
  for (const SettingSpec& spec : SettingCatalogue()) {
    if (Offered(spec, h)) s.settings.push_back({std::string(spec.key), spec.take(h)});
  }
  return s;
}

}  // namespace tv
