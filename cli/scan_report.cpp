/*
 * Formats one sensor a scan found, either as a fixed-width row under the ScanHeader columns or as
 * one JSON object. Both forms are built from the scan's identity report and the tag it read.
 */
#include "cli/scan_report.h"

#include <cstdio>

#include "cli/identity_report.h"

namespace tv::cli {

std::string ScanHeader() {
  return "Address  Manufacturer  Device type  Device ID  Rev U/D/S/H  Tag       Model";
}

std::string ScanRow(const ScanFound& f) {
  const IdentityReport& r = f.identity;
  // The four revisions are joined with slashes for the Rev U/D/S/H column, so revisions 5, 3, 2
  // and 1 give "5/3/2/1".
  const std::string revisions =
      std::to_string(r.FURevision) + "/" + std::to_string(r.FDeviceRevision) + "/" +
      std::to_string(r.FSoftwareRevision) + "/" + std::to_string(r.FHardwareRevision);
  char row[160];
  // snprintf cuts the row at 159 characters to fit the buffer. The model text is appended
  // afterwards as a std::string, so it is not bound by that size. A tag that was not read shows as
  // "?".
  std::snprintf(row, sizeof row, "%7d  0x%04X        0x%04X       %-9s  %-11s  %-8s  ", f.address,
                static_cast<unsigned>(r.FManufacture), static_cast<unsigned>(r.FDeviceType),
                r.DEVID.c_str(), revisions.c_str(), f.tagRead ? f.tag.c_str() : "?");
  return row + ModelText(r);
}

std::string ScanJson(const ScanFound& f) {
  const IdentityReport& r = f.identity;
  JsonObject o;
  o.add("address", f.address)
      .add("FManufacture", r.FManufacture)
      .add("FDeviceType", r.FDeviceType)
      .add("DEVID", r.DEVID);
  AddRevisions(o, r);
  if (f.tagRead) {
    o.add("tag", f.tag);
  } else {
    // A tag that could not be read is written as null, not left out of the object.
    o.addNull("tag");
  }
  o.add("model", r.model);
  // The frequency key appears only when the identity has a frequency.
  if (!r.frequency.empty()) o.add("frequency", r.frequency);
  return o.str();
}

}  // namespace tv::cli
