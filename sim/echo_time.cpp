/*
 * Converts a distance into the radar's echo-time count by linear interpolation through the
 * device's calibration points. The same conversion keeps a record's range echo times in step with
 * its range distances.
 */
#include "sim/echo_time.h"

#include <cmath>

namespace tv::sim {

namespace {

double through(double x, double x0, double y0, double x1, double y1) {
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

}  // namespace

int echoTimeFromInches(const EchoCalibration& c, bool pipe, double inches) {
  double et = 0;
  // Distances below 17.5 inches extend the first segment, and distances above 219.51 extend the
  // last one.
  if (inches <= 30.0) {
    et = through(inches, 17.5, c.et17, 30.0, c.et30);
  } else if (inches <= 126.75) {
    et = through(inches, 30.0, c.et30, 126.75, c.et126);
  } else {
    et = through(inches, 126.75, c.et126, 219.51, c.et219);
  }
  if (pipe) et /= kPipeFactor;
  // Under the default rounding mode a value of 12.5 becomes 12 and 13.5 becomes 14.
  return static_cast<int>(std::nearbyint(et));
}

void updateRangeEchoTimes(DeviceRecord& record) {
  record.lrvEchoTime = echoTimeFromInches(record.calibration, record.pipe, record.lrvInches);
  record.urvEchoTime = echoTimeFromInches(record.calibration, record.pipe, record.urvInches);
}

}  // namespace tv::sim
