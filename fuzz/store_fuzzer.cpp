// Arbitrary bytes as conf.dat or tank.dat: whatever is in the file, opening the store either
// loads it or keeps it aside and starts afresh, and every row it loads can be walked and saved.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "store/tankvista_db.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // One folder, reused by every run (libFuzzer leaves without running exit handlers).
    fs::path f = base / "tankvista-store-fuzz";
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

void Write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const fs::path& folder = Folder();
  for (const auto& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
  {
    // A good pair of files first, then one of them replaced by the input.
    tv::TTankvistaDB fresh(folder);
  }
  Write(folder / ((data[0] & 1) ? "tank.dat" : "conf.dat"), data + 1, size - 1);
  try {
    tv::TTankvistaDB db(folder);
    db.Get_First_Device();
    for (int i = 0; i < 8 && db.Get_Next_Device(); ++i) {
    }
    db.Save_Configuration();
    db.Save_DeviceChanges(db.Get_Device().Device_ID, db.Get_Device());
  } catch (const tv::StoreError&) {
    // Reported to the operator; nothing to check here.
  }
  return 0;
}
