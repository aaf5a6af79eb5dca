#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "event/clock.h"
#include "settings/settings_snapshot.h"

namespace tv {

class THART_Base;

// The values a write takes: one for every key of its group.
using Wanted = std::vector<SettingEntry>;

// Settings that go to the sensor in one request, with the dialogs' layout, and the read that
// confirms them.
struct WriteGroup {
  std::string_view name;
  std::vector<std::string_view> keys;
  int command;
  void (*write)(THART_Base& h, const Wanted& w, TDateTime now);
  int readCommand;  // -1: the write's own reply carries the values back
  void (*read)(THART_Base& h, TDateTime now);
  // After the read: what the dialog keeps in the session from it (nullptr: the reader did).
  void (*keep)(THART_Base& h);
};

// Every group, in the order a restore writes them: units before the range, the loop mode (with
// the polling address) last.
std::span<const WriteGroup> WriteGroups();
// The group that writes `key`; nullptr for the settings a restore leaves alone.
const WriteGroup* GroupOf(std::string_view key);

}  // namespace tv
