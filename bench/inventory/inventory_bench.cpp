// What the inventory adds to one reading: level, percent, volume and mass from a distance, and
// the alarms judged on them, for each shape.
#include <benchmark/benchmark.h>

#include "inventory/inventory.h"
#include "inventory/tank_alarms.h"
#include "store/records.h"

namespace tv {
namespace {

// Every shape gets the same tank, height 30, with both the level and percent alarms on.
TTank_Record Tank(int shape) {
  TTank_Record tank;
  tank.TankShape = shape;
  tank.Height = 30;
  tank.Units = 44;
  tank.Diameter = 10;
  tank.Length = shape == 5 ? 3 : 20;
  tank.Width = 8;
  tank.Density = 7.1;
  tank.Volume_Units = 40;
  tank.Level_Alarm_On = true;
  tank.Alarm_Max_Level = 25;
  tank.Alarm_Min_Level = 2;
  tank.Percent_Alarm_On = true;
  tank.Alarm_Max_Percent = 90;
  tank.Alarm_Min_Percent = 5;
  return tank;
}

StrappingTable Strapping() {
  StrappingTable table;
  for (int i = 0; i <= 100; ++i)
    table.push_back({i * 0.3, i * i * 2.5});
  return table;
}

void BM_InventoryPerReading(benchmark::State& state) {
  const TTank_Record record = Tank(static_cast<int>(state.range(0)));
  // Only shape 6 is given the strapping table; every other shape gets an empty one.
  const TankSetup setup =
      SetupFromRecord(record, state.range(0) == 6 ? Strapping() : StrappingTable{});
  TankAlarms alarms(AlarmLimitsFromRecord(record));
  double distance = 0.5;
  WallTime now;
  for (auto _ : state) {
    const Inventory inventory = ComputeInventory(setup, distance, 44);
    benchmark::DoNotOptimize(alarms.Update(inventory, now));
    benchmark::DoNotOptimize(inventory);
    // The distance steps by 0.37 from 0.5 and wraps once it passes 29, so each sweep takes 79
    // readings, the last at 29.36.
    distance = distance > 29 ? 0.5 : distance + 0.37;
    now += std::chrono::seconds(1);
  }
}
// One run for each shape from 1 to 6.
BENCHMARK(BM_InventoryPerReading)->DenseRange(1, 6)->ArgName("shape");

}  // namespace
}  // namespace tv
