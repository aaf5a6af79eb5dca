// The settings reader and restore on a tank that has loaded a simulated sensor, polling paused
// as around a dialog, under virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/settings_reader.h"
#include "settings/settings_restore.h"
#include "tank/tank_scenario.h"

namespace tv::test {
namespace {

class Loaded {
 public:
  explicit Loaded(const sim::SensorConfig& config) : s(config) {
    s.StartAndLoad();
    s.tank->Pause_Communication(true);
    // The last poll's answer in, as when the operator opens a dialog.
    s.scheduler.advance(1500);
    before = s.sent.size();
  }

  // The commands sent since the tank was paused.
  std::vector<int> Since() const {
    std::vector<int> c;
    for (std::size_t i = before; i < s.sent.size(); ++i)
      c.push_back(s.sent[i].command);
    return c;
  }

  bool Read() {
    SettingsReader reader(s.tank->Get_HART(), s.scheduler, 10000);
    bool done = false;
    std::string problem = "not finished";
    reader.Run(true, [&](const std::string& p) {
      problem = p;
      done = true;
    });
    return s.RunUntil([&] { return done; }, 30000) && problem.empty();
  }

  std::vector<RestoreLine> Restore(const SettingsSnapshot& file, RestoreOptions options) {
    SettingsRestore restore(s.tank->Get_HART(), s.scheduler, file, options);
    bool done = false;
    restore.Run([&] { done = true; });
    EXPECT_TRUE(s.RunUntil([&] { return done; }, 120000));
    return restore.Lines();
  }

  TankScenario s;
  std::size_t before = 0;
};

const RestoreLine* Line(const std::vector<RestoreLine>& lines, const std::string& what) {
  for (const RestoreLine& l : lines) {
    if (l.what == what) return &l;
  }
  return nullptr;
}

void Set(SettingsSnapshot& s, const std::string& key, SettingValue v) {
  for (SettingEntry& e : s.settings) {
    if (e.key == key) e.value = std::move(v);
  }
}

// A panel that has loaded its sensor has read nearly everything: the radar needs no further
// request, the ultrasonic sensor only its solid/liquid parameters.
TEST(SettingsReaderAfterStartUp, AsksOnlyForWhatStartUpDidNotRead) {
  Loaded radar(RadarSensor());
  ASSERT_TRUE(radar.Read());
  EXPECT_EQ(radar.Since(), std::vector<int>{});

  Loaded ultrasonic(UltrasonicSensor());
  ASSERT_TRUE(ultrasonic.Read());
  EXPECT_EQ(ultrasonic.Since(), std::vector<int>{161});
}

// Units go before the range, and the loop mode (command 6) last; each write is read back.
TEST(SettingsRestore, WritesInTheSafeOrderAndReadsEachBack) {
  Loaded radar(RadarSensor());
  ASSERT_TRUE(radar.Read());
  SettingsSnapshot file = TakeSnapshot(radar.s.tank->Get_HART());
  Set(file, "loop_current_signaling", Flag(false));
  Set(file, "range_20mA", Real(3.0f, "ft"));
  Set(file, "pv_unit", Whole(45));
  const auto lines = radar.Restore(file, {});
  ASSERT_EQ(lines.size(), 3u);
  for (const RestoreLine& l : lines)
    EXPECT_EQ(l.result, RestoreResult::Confirmed) << l.what << ": " << l.detail;
  EXPECT_EQ(radar.Since(), (std::vector<int>{44, 1, 35, 15, 6, 7}));
  EXPECT_EQ(radar.s.tank->Get_HART().Get_Loop_Current(), 0);
}

// What a restore leaves alone, and why: the polling address unless asked, the pipe, and what
// this sensor does not offer (a radar has no solid/liquid self-cleaning).
TEST(SettingsRestore, ADryRunListsTheWritesAndTheSkippedWithTheirReasons) {
  Loaded radar(RadarSensor());
  ASSERT_TRUE(radar.Read());
  SettingsSnapshot file = TakeSnapshot(radar.s.tank->Get_HART());
  file.settings.push_back({"solid_liquid", Flag(true)});
  Set(file, "polling_address", Whole(5));
  Set(file, "pipe_2inch", Flag(true));
  Set(file, "damping", Real(9.0f, "s"));

  RestoreOptions dry;
  dry.dryRun = true;
  const auto lines = radar.Restore(file, dry);
  EXPECT_EQ(radar.Since(), std::vector<int>{}) << "a dry run sends nothing";
  ASSERT_NE(Line(lines, "damping"), nullptr);
  EXPECT_EQ(Line(lines, "damping")->result, RestoreResult::WouldWrite);
  EXPECT_EQ(Line(lines, "damping")->detail, "damping 5 s -> 9 s");
  ASSERT_NE(Line(lines, "solid_liquid"), nullptr);
  EXPECT_EQ(Line(lines, "solid_liquid")->detail, "not offered by this sensor");
  ASSERT_NE(Line(lines, "pipe_2inch"), nullptr);
  EXPECT_EQ(Line(lines, "pipe_2inch")->result, RestoreResult::Skipped);
  EXPECT_NE(Line(lines, "pipe_2inch")->detail.find("not restored"), std::string::npos);
  ASSERT_NE(Line(lines, "polling_address"), nullptr);
  EXPECT_NE(Line(lines, "polling_address")->detail.find("--include-address"), std::string::npos);
  EXPECT_EQ(Line(lines, "loop current signaling and polling address"), nullptr);

  dry.includeAddress = true;
  const auto withAddress = radar.Restore(file, dry);
  EXPECT_EQ(Line(withAddress, "polling_address"), nullptr);
  ASSERT_NE(Line(withAddress, "loop current signaling and polling address"), nullptr);
  EXPECT_EQ(Line(withAddress, "loop current signaling and polling address")->detail,
            "polling_address 0 -> 5");
}

}  // namespace
}  // namespace tv::test
