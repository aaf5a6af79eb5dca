/*
 * Computes a sensor's values at one moment from its record and a triangular level motion. These
 * are the distance (frozen at the moment the echo was lost), the percent of range, the limit check
 * and a slow temperature sine. The loop current is chosen by priority: a fixed current comes
 * first, then the loss-of-echo alarm once its delay has run. Otherwise it is 4–20 mA from the
 * percent, clamped to the saturation limits.
 */
#include "sim/process_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::sim {

namespace {

constexpr float kSaturationLowMa = 3.8f;
constexpr float kSaturationHighMa = 20.5f;

bool alarmDue(const DeviceRecord& r, std::int64_t elapsedMs, std::int64_t lostSinceMs) {
  if (r.loeCurrent == kLoeNone || r.loeMinutes == 0) return false;
  // The delay counts from the loss: 2 minutes means 120000 ms after echoLostSinceMs.
  return elapsedMs - lostSinceMs >= std::int64_t{r.loeMinutes} * 60'000;
}

}  // namespace

double LevelMotion::distanceInches(std::int64_t elapsedMs) const {
  if (periodMs <= 0) return farInches;
  const std::int64_t t = (elapsedMs + phaseMs) % periodMs;
  // Adding the period brings a negative remainder into [0, periodMs).
  const double x = static_cast<double>(t < 0 ? t + periodMs : t) / static_cast<double>(periodMs);
  // This forms a triangle wave: x 0.25 is half full and rising, and x 0.75 is half full and
  // falling.
  const double filled = x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
  return farInches - (farInches - nearInches) * filled;
}

float alarmCurrentMa(const DeviceRecord& r) {
  if (r.loeCurrent == kLoeHigh) return 22.0f;
  return r.model == Model::Radar && r.softwareRevision >= 2 ? 3.8f : 3.5f;
}

ProcessValues processValues(const DeviceRecord& r, const LevelMotion& motion,
                            std::int64_t elapsedMs, std::optional<std::int64_t> echoLostSinceMs) {
  ProcessValues v;
  v.echoLost = echoLostSinceMs.has_value();
  // Without an echo the sensor holds the last distance it measured.
  v.distanceInches = motion.distanceInches(v.echoLost ? *echoLostSinceMs : elapsedMs);
  // The span runs LRV minus URV because distance shrinks as the tank fills: with LRV 216, URV 48
  // and distance 132, the result is 50 percent.
  const double span = r.lrvInches - r.urvInches;
  v.percentOfRange =
      span == 0 ? 0.0f : static_cast<float>((r.lrvInches - v.distanceInches) / span * 100.0);
  v.pvOutOfLimits = v.distanceInches > r.uslInches || v.distanceInches < r.lslInches;
  // 21 °C plus or minus 4, with a one-hour period (3.6e6 ms).
  v.temperatureC = static_cast<float>(
      21.0 + 4.0 * std::sin(2.0 * std::numbers::pi * static_cast<double>(elapsedMs) / 3.6e6));

  // Loop mode 0 also fixes the current, at 4 mA when no fixed value is stored.
  if (r.fixedUntilReboot || r.fixedPermanent || r.loopCurrentMode == 0) {
    v.currentFixed = true;
    v.loopCurrentMa = r.fixedUntilReboot ? *r.fixedUntilReboot
                      : r.fixedPermanent ? *r.fixedPermanent
                                         : 4.0f;
    return v;
  }
  if (v.echoLost && alarmDue(r, elapsedMs, *echoLostSinceMs)) {
    v.lossOfEchoAlarm = true;
    v.loopCurrentMa = alarmCurrentMa(r);
    return v;
  }
  // 4 mA at 0 percent plus 0.16 mA per percent: 50 percent gives 12 mA, and 110 percent gives
  // 21.6, which is clamped to 20.5 and flagged saturated.
  const float current = 4.0f + 0.16f * v.percentOfRange;
  v.loopCurrentMa = std::clamp(current, kSaturationLowMa, kSaturationHighMa);
  v.currentSaturated = v.loopCurrentMa != current;
  return v;
}

}  // namespace tv::sim
