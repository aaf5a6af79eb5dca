/*
 * Builds a simulated echo profile for a level sensor and packs it into the byte layout sent for
 * transfer. captureProfile adds up a transmit burst, a clutter tail, the echo at the sample given
 * by echoSampleFor, its double bounce, an optional fixed reflector and noise drawn from the Prng.
 * It then clamps each sample to 0..255 and raises anything at or below the floor to exactly the
 * floor value. encodeProfile run-length codes those samples: floor runs of three or more become
 * count pairs, everything else goes out as literal runs, each run at most 255 long. It then
 * appends the echo sample and fills in a leading length.
 */
#include "sim/echo_profile.h"

#include <algorithm>
#include <cmath>

namespace tv::sim {

namespace {

constexpr std::uint8_t kLiteralRun = 1;
constexpr std::uint8_t kFloorRun = 2;
// A count has to fit in one byte, so longer runs are split across several run headers.
constexpr std::size_t kMaxRun = 255;
// A run of the floor value shorter than this costs less as literals.
constexpr std::size_t kShortestFloorRun = 3;

double profileRangeInches(const DeviceRecord& r) {
  // The profile reaches a tenth beyond r.uslInches, so a target at uslInches lands near sample
  // n/1.1 rather than at the very last sample.
  return r.uslInches * 1.1;
}

double gauss(double x, double centre, double width) {
  const double d = (x - centre) / width;
  return std::exp(-d * d);
}

void putLiterals(wire::Bytes& out, const std::vector<std::uint8_t>& s, std::size_t from,
                 std::size_t to) {
  while (from < to) {
    // Example: 300 literal samples go out as a run of 255 followed by a run of 45, each with its
    // own two-byte header.
    const std::size_t n = std::min(kMaxRun, to - from);
    out.push_back(kLiteralRun);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(from),
               s.begin() + static_cast<std::ptrdiff_t>(from + n));
    from += n;
  }
}

void putFloorRun(wire::Bytes& out, std::size_t count) {
  while (count > 0) {
    const std::size_t n = std::min(kMaxRun, count);
    out.push_back(kFloorRun);
    out.push_back(static_cast<std::uint8_t>(n));
    count -= n;
  }
}

}  // namespace

int echoSampleFor(const DeviceRecord& r, double distanceInches, int samples) {
  // Example: uslInches 100 gives a range of 110 inches; 55 inches with 200 samples gives at = 100,
  // so sample 100. The clamp sends distance 0 to sample 1 and anything beyond the range to the
  // last sample.
  const double at = distanceInches / profileRangeInches(r) * samples;
  return std::clamp(static_cast<int>(std::lround(at)), 1, samples);
}

EchoProfile captureProfile(const DeviceRecord& r, double distanceInches, Prng& noise,
                           std::optional<double> falseEchoInches) {
  const int n = profileSamples(r);
  const bool radar = r.model == Model::Radar;
  EchoProfile p;
  // The radar's receiver is quiet below its floor; the ultrasonic transducer hears more.
  p.floor = radar ? 24 : 18;
  const double background = radar ? 16.0 : 21.0;
  const int spread = radar ? 6 : 8;
  p.echoSample = echoSampleFor(r, distanceInches, n);
  // Widths scale with the profile so every model shows the same shape.
  const double ring = n * 0.04;
  // The floor of 1.5 samples keeps the Gaussian echo visible on profiles with few samples.
  const double echoWidth = std::max(1.5, n * 0.012);
  std::optional<double> falseAt;  // in samples, unrounded
  // The fixed reflector stays unrounded so its peak can fall between samples, unlike echoSample.
  if (falseEchoInches) falseAt = *falseEchoInches / profileRangeInches(r) * n;
  p.samples.resize(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    double v = background;
    v += 230.0 * std::exp(-i / ring);                         // transmit burst
    v += 30.0 * std::exp(-i / (n * 0.3));                     // clutter tail
    v += 205.0 * gauss(i, p.echoSample, echoWidth);           // the echo
    v += 55.0 * gauss(i, 2.0 * p.echoSample, echoWidth);      // double bounce
    if (falseAt) v += 150.0 * gauss(i, *falseAt, echoWidth);  // a fixed reflector
    v += noise.between(-spread, spread);
    const long level = std::lround(std::clamp(v, 0.0, 255.0));
    // Snapping everything at or below the floor to the exact floor value gives the encoder long
    // identical runs to compress.
    p.samples[static_cast<std::size_t>(i - 1)] =
        level <= p.floor ? p.floor : static_cast<std::uint8_t>(level);
  }
  return p;
}

wire::Bytes encodeProfile(const EchoProfile& p) {
  // Two placeholder length bytes are overwritten once the final size is known; the floor byte
  // follows so the reader knows which value floor runs stand for.
  wire::Bytes out{0, 0, p.floor};
  const auto& s = p.samples;
  std::size_t literalFrom = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    while (j < s.size() && s[j] == p.floor)
      ++j;
    // A floor run costs two bytes, so a run of one or two floor samples is cheaper left inside the
    // surrounding literal run.
    if (j - i >= kShortestFloorRun) {
      putLiterals(out, s, literalFrom, i);
      putFloorRun(out, j - i);
      literalFrom = j;
      i = j;
    } else {
      // When s[i] is not the floor, j equals i and the scan moves on by one; a short floor run is
      // skipped as a whole and stays part of the pending literals.
      i = std::max(j, i + 1);
    }
  }
  // Any samples after the last long floor run are flushed as literals here.
  putLiterals(out, s, literalFrom, s.size());
  wire::putU16Lsb(out, static_cast<std::uint16_t>(p.echoSample));
  // The length excludes only its own two bytes, so it also counts the floor byte and the two
  // echo-sample bytes.
  const auto length = static_cast<std::uint16_t>(out.size() - 2);
  out[0] = static_cast<std::uint8_t>(length & 0xFF);
  out[1] = static_cast<std::uint8_t>(length >> 8);
  return out;
}

}  // namespace tv::sim
