#pragma once

namespace tv {

// Calibration points of the radar's three straight segments, in inches.
inline constexpr double kNearInches = 17.5;
inline constexpr double kShortInches = 30.0;
inline constexpr double kMiddleInches = 126.75;
inline constexpr double kFarInches = 219.51;
// Echo times in a pipe are those of open air divided by this factor.
inline constexpr double kPipeFactor = 0.9363;

// The echo time in a pipe of an open-air echo time, and back; rounded halves to even.
int PipeEchoTime(int openAir);
int OpenAirEchoTime(int inPipe);

// Slope and offset of each segment (echo time = slope x inches + offset) and the reciprocal
// slopes: ra/rb far, r0a/r0b near, r1a/r1b middle.
struct RadarSegments {
  float ra = 1, rb = 1, r0a = 1, r0b = 1, r1a = 1, r1b = 1, _ra = 1, _r0a = 1, _r1a = 1;
};

// The segments through the four calibration echo times. A flat segment (two equal echo times)
// keeps a reciprocal of 0 rather than dividing by zero.
RadarSegments DeriveSegments(int E17, int E30, int E126, int E219);

// Echo time of a distance, rounded to the nearest integer (halves to even).
int EchoTimeFromInches(const RadarSegments& s, double inches);
// Distance of an echo time; the segment is chosen by the echo times at 30 and 126.75 inches. A
// flat segment gives its near calibration point.
double InchesFromEchoTime(const RadarSegments& s, int echoTime, int ET30, int ET126);

}  // namespace tv
