#pragma once

#include <memory>
#include <string>

#include "hart/hart_base.h"

namespace tv {

inline constexpr int kRadarDeviceType = 0xE1B6;       // 57782
inline constexpr int kUltrasonicDeviceType = 0xE281;  // 57985

enum class SensorModel {
  Radar,              // THART_Radar_Alpha
  Ultrasonic,         // THART_Ultrasonic
  UnsupportedRadar,   // the maker's radar in a revision this program does not know
  Unsupported,        // the maker's, but no family this program knows
  OtherManufacturer,  // THART_Generic: another maker's device, the universal commands only
};

struct ModelChoice {
  SensorModel model = SensorModel::OtherManufacturer;
  std::string frequency;  // "6 GHz" or "26 GHz" for a radar
};

// The model an identity (command 0) calls for.
ModelChoice ChooseModel(int manufacturer, int deviceType, int softwareRevision, int deviceRevision,
                        int hardwareRevision);
ModelChoice ChooseModel(const THART_Base& identified);

// "radar", "ultrasonic", "generic" or "unsupported".
std::string ModelName(SensorModel model);

// The sensor model that replaces an identified generic session on the same channel and tank: it
// takes over the debug hook and the polling address, the old session lets go of the channel.
// Nothing is queued yet (the caller connects its handlers, then starts it). nullptr when the
// choice is no model.
std::unique_ptr<THART_Base> CreateModel(const ModelChoice& choice, THART_Base& generic);

}  // namespace tv
