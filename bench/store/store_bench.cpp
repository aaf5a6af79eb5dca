// Speed of the configuration store on this machine's disk: one saved change (each is a durable
// transaction, so the figure is mostly the disk's syncs) and the start-up load of a large
// installation. Run from a folder on the disk the program will use; times are wall-clock.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/tankvista_db.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tankvista-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BenchFolder() { fs::remove_all(path_); }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TTank_Record FilledTank(int id) {
  TTank_Record t;
  t.Device_ID = id;
  t.Name = "Storage tank " + std::to_string(id);
  t.Material = "Heating oil";
  t.Location = "North yard, row " + std::to_string(id % 40);
  t.TankShape = 2, t.Diameter = 3.2, t.Height = 7.5, t.Density = 0.86;
  t.Maximum_Height = 7.2f, t.Alarm_Max_Level = 6.9f, t.Alarm_Min_Level = 0.4f;
  t.ShowName = t.ShowLevel = t.ShowDetails = t.TankPanel_Visible = t.TankPanel_Created = true;
  return t;
}

// A store of `devices` rows, built where syncs cost nothing and then copied to the disk.
void BuildStore(const fs::path& folder, int devices) {
  const fs::path quick = fs::exists("/dev/shm") ? fs::path("/dev/shm") : folder;
  const fs::path build = quick / ("tankvista-bench-build-" + std::to_string(getpid()));
  fs::create_directories(build);
  {
    TTankvistaDB db(build);
    for (int id = 2; id <= devices; ++id)
      db.New_Device(id - 1);
    for (int id = 1; id <= devices; ++id)
      db.Save_TankChanges(id, FilledTank(id));
  }
  if (build != folder) {
    for (const char* name : {"conf.dat", "tank.dat"}) {
      fs::copy_file(build / name, folder / name, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(build);
  }
}

void BM_SaveDeviceChanges(benchmark::State& state) {
  BenchFolder folder;
  BuildStore(folder.path(), static_cast<int>(state.range(0)));
  TTankvistaDB db(folder.path());
  db.Get_First_Device();
  TDevice_Record device = db.Get_Device();
  for (auto _ : state) {
    ++device.CommNumber;
    benchmark::DoNotOptimize(db.Save_DeviceChanges(device.Device_ID, device));
  }
}
BENCHMARK(BM_SaveDeviceChanges)->Arg(1)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// New_Device changes both files in one commit.
void BM_NewAndRemoveDevice(benchmark::State& state) {
  BenchFolder folder;
  BuildStore(folder.path(), 1);
  TTankvistaDB db(folder.path());
  for (auto _ : state) {
    db.New_Device(1);
    db.Remove_Device(2);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_NewAndRemoveDevice)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State& state) {
  BenchFolder folder;
  BuildStore(folder.path(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TTankvistaDB db(folder.path());
    benchmark::DoNotOptimize(db.Get_Configuration());
  }
}
BENCHMARK(BM_LoadStore)->Arg(1)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
