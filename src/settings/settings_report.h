#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_compare.h"
#include "settings/settings_snapshot.h"

namespace tv {

class THART_Base;
struct TTank_Record;

// What the commissioning report shows besides the snapshot.
struct ReportInput {
  SettingsSnapshot snapshot;
  // The tank's details where set, UTF-8: ("Location", "North yard").
  std::vector<std::pair<std::string, std::string>> tankDetails;
  // The last readings, each with its unit: ("Distance", "12.5 ft").
  std::vector<std::pair<std::string, std::string>> readings;
  // A compare made with the report, and the file it was made against.
  std::optional<std::vector<CompareRow>> compare;
  std::string compareFile;
  // The echo profile picture's name, which the page's reader resolves (the PDF writer holds
  // it); empty: no picture.
  std::string echoProfileImage;
};

// The tank's location, material, shape and dimensions (each with its unit), where set: the
// report's tank details.
std::vector<std::pair<std::string, std::string>> TankDetails(const TTank_Record& t);

// The distance, loop current and percent of range the session last read.
std::vector<std::pair<std::string, std::string>> LastReadings(const THART_Base& h);

// One self-contained HTML page (no outside files, styles inline): the tank where known, the
// sensor's identity, every setting, the last readings, the compare result if one was made, the
// date, the program's version and a line to sign.
std::string ReportHtml(const ReportInput& in);

}  // namespace tv
