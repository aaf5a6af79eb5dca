// Arbitrary bytes as outbox.db: opening either takes the file (a current or an older outbox) or
// keeps it aside and begins a new one, and every message it then hands out can be rendered:
// whatever the columns hold, nothing reads beyond what is there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "publish/outbox.h"
#include "publish/reading_format.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // One folder, reused by every run (libFuzzer leaves without running exit handlers).
    fs::path f = base / "tankvista-outbox-fuzz";
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  for (const auto& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
  {
    std::ofstream out(folder / "outbox.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    tv::Outbox outbox(folder / "outbox.db", [] { return 46369.4375; });
    for (const tv::Outbox::Entry& e : outbox.After(0, 64)) {
      const std::string json = e.reading ? tv::ReadingJson(*e.reading) : e.payload;
      if (tv::ResentJson(json).size() < json.size()) __builtin_trap();
      if (e.reading) tv::ReadingCsvRow(*e.reading);
    }
    outbox.Count();
    outbox.Prune(0, 8);
  } catch (const tv::OutboxError&) {
    // Said on the log; the service goes on without a broker, or stops with exit status 5.
  }
  return 0;
}
