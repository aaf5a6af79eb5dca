/*
 * Turns four calibration echo times into the slope and offset of three straight segments, then
 * converts between inches and echo times with them. One direction picks the segment by distance,
 * the other by the calibration echo times.
 */
#include "hart/radar_segments.h"

#include <cmath>

namespace tv {
namespace {

float Reciprocal(float x) {
  return x != 0 ? 1.0f / x : 0.0f;
}

double Inverse(float slope, float offset, int echoTime, double flatInches) {
  if (slope == 0) return flatInches;
  return (echoTime - static_cast<double>(offset)) / slope;
}

}  // namespace

int PipeEchoTime(int openAir) {
  // Example: an open-air time of 1000 gives 1000 / 0.9363 = 1068.03, so 1068, and
  // OpenAirEchoTime(1068) gives 999.97, back to 1000.
  return static_cast<int>(std::nearbyint(openAir / kPipeFactor));
}

int OpenAirEchoTime(int inPipe) {
  return static_cast<int>(std::nearbyint(inPipe * kPipeFactor));
}

RadarSegments DeriveSegments(int E17, int E30, int E126, int E219) {
  RadarSegments s;
  s.ra = static_cast<float>((E219 - E126) / (kFarInches - kMiddleInches));
  // Example: E17 = 175 and E30 = 300 give a near slope of 125 / 12.5 = 10 and, below, an offset of
  // 300 - 10 x 30 = 0.
  s.r0a = static_cast<float>((E30 - E17) / (kShortInches - kNearInches));
  s.r1a = static_cast<float>((E126 - E30) / (kMiddleInches - kShortInches));
  s.rb = static_cast<float>(E219 - (E219 - E126) * kFarInches / (kFarInches - kMiddleInches));
  s.r0b = static_cast<float>(E30 - (E30 - E17) * kShortInches / (kShortInches - kNearInches));
  s.r1b = static_cast<float>(E126 - (E126 - E30) * kMiddleInches / (kMiddleInches - kShortInches));
  s._ra = Reciprocal(s.ra);
  s._r0a = Reciprocal(s.r0a);
  s._r1a = Reciprocal(s.r1a);
  return s;
}

int EchoTimeFromInches(const RadarSegments& s, double inches) {
  double t = 0;
  if (inches <= kShortInches) {
    t = s.r0a * inches + s.r0b;
  } else if (inches <= kMiddleInches) {
    t = s.r1a * inches + s.r1b;
  } else {
    t = s.ra * inches + s.rb;
  }
  // Out of any echo time's range (a distance that makes no sense): pinned, never undefined.
  if (!(t > -1e9 && t < 1e9)) return t > 0 ? 1'000'000'000 : (t < 0 ? -1'000'000'000 : 0);
  return static_cast<int>(std::nearbyint(t));
}

double InchesFromEchoTime(const RadarSegments& s, int echoTime, int ET30, int ET126) {
  if (echoTime <= ET30) return Inverse(s.r0a, s.r0b, echoTime, kNearInches);
  if (echoTime <= ET126) return Inverse(s.r1a, s.r1b, echoTime, kShortInches);
  return Inverse(s.ra, s.rb, echoTime, kMiddleInches);
}

}  // namespace tv
