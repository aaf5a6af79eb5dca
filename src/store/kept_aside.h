#pragma once

#include <filesystem>
#include <string>

#include "event/clock.h"

namespace tv {

// "-YYYYMMDD-HHMMSS" of the given time.
std::string TimeSuffix(TDateTime now);

// Moves a file that cannot be read out of the way, together with its rollback journal (or its
// write-ahead log), as
// "<name>.damaged-YYYYMMDD-HHMMSS" ("-2", "-3", ... added when that name is taken, so an earlier
// copy is never replaced). Returns the new path; throws StoreError when the move fails.
std::filesystem::path KeepAside(const std::filesystem::path& file, TDateTime now);

}  // namespace tv
