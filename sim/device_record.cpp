/*
 * Builds the factory DeviceRecord of each model and provides the unit and limit helpers the
 * command handlers use. makeRecord starts from the struct defaults, which describe the radar. It
 * applies the model's overrides, then the caller's options, which apply to every model. Last, it
 * derives the values that depend on the rest: the calibration flag read from memory, and the range
 * echo times.
 */
#include "sim/device_record.h"

#include <algorithm>
#include <string_view>

#include "sim/echo_time.h"

namespace tv::sim {

namespace {

// The tag is zero-filled first, so shorter text is padded with zeros and anything past 32 bytes is
// cut off.
void setLongTag(DeviceRecord& record, std::string_view text) {
  record.longTag.fill(0);
  std::copy_n(text.begin(), std::min(text.size(), record.longTag.size()), record.longTag.begin());
}

void makeUltrasonic(DeviceRecord& r, const SensorIdentityOptions& options) {
  r.deviceType = kUltrasonicDeviceType;
  r.softwareRevision = 1;
  r.hardwareRevision = 1;
  r.deviceId = 0x000002;
  r.tag = "LT-201";
  r.descriptor = "TANK 2 LEVEL";
  r.uslInches = 300.0;
  r.lslInches = 12.0;
  r.loeCurrent = kLoeLow;
  r.loeMinutes = 3;
  r.firmwareRevision = 4;
  r.firmwareLsb = 2;
  r.firmwareMsb = 0;
  r.firmwareFeatures = 0;
  r.firmwareBuild = 7;
  // The frequency defaults to 69 kHz, which gives 650 profile samples.
  r.frequencyKHz = options.frequencyKHz.value_or(69);
  setLongTag(r, "Tankvista simulated ultrasonic");
}

void makeGeneric(DeviceRecord& r, const SensorIdentityOptions& options) {
  r.manufacturer = options.manufacturer.value_or(kGenericManufacturer);
  r.deviceType = options.deviceType.value_or(kGenericDeviceType);
  r.deviceRevision = 3;
  r.softwareRevision = 5;
  r.hardwareRevision = 1;
  r.deviceId = 0x000003;
  r.tag = "FT-301";
  r.descriptor = "FLOW METER";
  r.message = "ANOTHER MAKERS SIMULATED DEVICE";
  r.pvUnit = options.pvUnit.value_or(kCubicMetresPerHour);
  // The range unit follows whatever primary-variable unit was chosen.
  r.rangeUnit = r.pvUnit;
  setLongTag(r, "Tankvista simulated flow meter");
}

}  // namespace

DeviceRecord makeRecord(Model model, const SensorIdentityOptions& options) {
  DeviceRecord r;
  r.model = model;
  // The radar long tag is written first, and the model functions overwrite it.
  setLongTag(r, "Tankvista simulated radar");
  if (model == Model::Ultrasonic) makeUltrasonic(r, options);
  if (model == Model::Generic) makeGeneric(r, options);
  // A burst period above zero switches burst mode on even without the burst flag.
  r.burstMode = options.burst || options.burstPeriodMs > 0;
  r.burstPeriodMs = options.burstPeriodMs;
  if (options.softwareRevision) r.softwareRevision = *options.softwareRevision;
  if (options.hardwareRevision) r.hardwareRevision = *options.hardwareRevision;
  if (options.deviceRevision) r.deviceRevision = *options.deviceRevision;
  // Only the low 24 bits are kept, so 0x12345678 becomes 0x345678.
  if (options.deviceId) r.deviceId = *options.deviceId & 0xFFFFFF;
  r.pollingAddress = options.pollingAddress;
  // The flag is written into block memory and then loaded, so the running flag and memory agree
  // from power-up.
  r.memory[kCalibrationFlagAddress] = options.uncalibrated ? 0 : 1;
  loadCalibrationFlag(r);
  // This runs last, after every model and option setting that could change the range is in place.
  updateRangeEchoTimes(r);
  return r;
}

bool isCalibrated(const DeviceRecord& record) {
  return record.calibrated;
}

void loadCalibrationFlag(DeviceRecord& record) {
  record.calibrated = record.memory[kCalibrationFlagAddress] != 0;
}

bool isDistanceUnit(std::uint8_t unit) {
  return unit == kFeet || unit == kMetres || unit == kInches || unit == kCentimetres;
}

double inchesPer(std::uint8_t unit) {
  switch (unit) {
    case kFeet:
      return 12.0;
    case kMetres:
      // 1 / 0.0254 is about 39.37 inches per metre, and 1 / 2.54 is about 0.394 inches per
      // centimetre.
      return 1.0 / 0.0254;
    case kCentimetres:
      return 1.0 / 2.54;
    default:
      // Inches and every unrecognised unit code map to 1.
      return 1.0;
  }
}

int maxLoeMinutes(const DeviceRecord& record) {
  // The radar allows up to 3 minutes and every other model up to 4.
  return record.model == Model::Radar ? 3 : 4;
}

int profileSamples(const DeviceRecord& record) {
  // Radar profiles have 260 samples whatever frequencyKHz holds. The other models go by frequency,
  // with 650 for any frequency not listed.
  if (record.model == Model::Radar) return 260;
  switch (record.frequencyKHz) {
    case 25:
      return 1950;
    case 45:
    case 51:
      return 1300;
    case 80:
    case 148:
      return 325;
    default:
      return 650;
  }
}

}  // namespace tv::sim
