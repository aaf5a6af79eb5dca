#pragma once

#include <string>

#include "tank/sensor_scan.h"

namespace tv::cli {

// The sensors a scan found: a table with a header, or one JSON object a line.
std::string ScanHeader();
std::string ScanRow(const ScanFound& found);
std::string ScanJson(const ScanFound& found);

}  // namespace tv::cli
