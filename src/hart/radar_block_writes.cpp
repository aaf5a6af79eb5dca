/*
 * Builds the radar sensor's memory-write payloads and hands each one to Send_Block with a command
 * number, a step byte and a start address. Cmd_150 is called once per step and turns one slice of
 * the calibration block into bytes, taken from the session's fields and from both segment sets.
 * Cmd_152 writes the pipe calibration echo times, and Cmd_151_Reload_HART sends a frame with no
 * payload.
 */
#include <vector>

#include "hart/encodings.h"
#include "hart/radar.h"

namespace tv {
namespace {

using Block = std::vector<std::uint8_t>;

void Append(Block& b, const std::vector<std::uint8_t>& more) {
  b.insert(b.end(), more.begin(), more.end());
}

// Floats go out in the list's order, each in the bytes FloatToBytes gives it, so the field order
// in the block follows the initializer list.
void AppendFloats(Block& b, std::initializer_list<float> values) {
  for (float v : values) {
    const auto bytes = FloatToBytes(v);
    b.insert(b.end(), bytes.begin(), bytes.end());
  }
}

void AppendWordLSBFirst(Block& b, int v) {
  const auto bytes = WordLSBFirst(v);
  b.insert(b.end(), bytes.begin(), bytes.end());
}

}  // namespace

// The calibration block goes into the sensor's memory in 18 steps: step byte, address, length,
// payload. Step 18 sets the calibration flag at 173 and carries the step byte 14.
void THART_Radar_Alpha::Cmd_150(int step) {
  const RadarSegments& s = Segments;
  const RadarSegments& p = Pipe_Segments;
  Block b;
  // Start addresses follow on from the bytes before them: step 11's three floats at 129 take 12
  // bytes, so step 12 starts at 141, and step 14's two floats end at 173, the flag byte that step
  // 18 writes.
  std::uint8_t address = 0;
  int stepByte = step;
  switch (step) {
    case 1:
      address = 3;
      b.push_back(0);
      Append(b, PackASCII(eMESSAGE, 24));
      break;
    case 2:
      address = 28;
      Append(b, PackASCII(TAG, 6));
      break;
    case 3:
      address = 34;
      Append(b, PackASCII(DESCRIPTOR, 12));
      break;
    case 4: {
      address = 46;
      std::array<std::uint8_t, 3> date{1, 1, 0};
      DateToBytes(HART_Date, date);
      b.assign(date.begin(), date.end());
      break;
    }
    case 5:
      // The block keeps the limit in feet (unit code 44), whatever unit command 14 reports.
      address = 52;
      b.push_back(44);
      AppendFloats(b, {USL_ET_Feet});
      break;
    case 6:
      address = 57;
      AppendFloats(b, {0.0f, URV, LRV});
      break;
    case 7:
      address = 69;
      AppendFloats(b, {1.0f});
      Append(b, {0, 0, 0, 1});
      break;
    case 8:
      address = 77;
      Append(b, {44, SV_UC, TV_UC, FV_UC, 5, PV_DV, SV_DV, TV_DV, FV_DV});
      // Setting MIN_SPAN here changes the session's own value too, not only what this step sends.
      MIN_SPAN = 1.0f;
      AppendFloats(b, {MIN_SPAN});
      break;
    case 9:
      address = 90;
      for (std::size_t i = 0; i < 32; ++i) {
        // LTAG is cut to 32 bytes or padded with zeros, so this field is always 32 bytes long.
        b.push_back(i < LTAG.size() ? static_cast<std::uint8_t>(LTAG[i]) : 0);
      }
      break;
    case 10:
      address = 122;
      Append(b, {0, 0, 1, 44, 0, 0, 0});
      break;
    case 11:
      address = 129;
      AppendFloats(b, {I_FACTOR, I_PERCENT, s.ra});
      break;
    case 12:
      address = 141;
      AppendFloats(b, {s.rb, s.r0a, s.r0b});
      break;
    case 13:
      address = 153;
      AppendFloats(b, {s.r1a, s.r1b, s._ra});
      break;
    case 14:
      address = 165;
      AppendFloats(b, {s._r0a, s._r1a});
      break;
    case 15:
      address = 174;
      AppendFloats(b, {p.ra, p.rb, p.r0a});
      break;
    case 16:
      address = 186;
      AppendFloats(b, {p.r0b, p.r1a, p.r1b});
      break;
    case 17:
      address = 198;
      AppendFloats(b, {p._ra, p._r0a, p._r1a});
      break;
    case 18:
      stepByte = 14;
      address = 173;
      b.push_back(1);
      break;
    default:
      return;  // no such step: nothing is sent
  }
  Send_Block(150, stepByte, address, b);
}

void THART_Radar_Alpha::Cmd_152() {
  Block b;
  // The words go in the order 219, 126, 17 and 30 inches, two bytes each, eight bytes in all.
  for (int et : {ET219_pipe, ET126_pipe, ET17_pipe, ET30_pipe})
    AppendWordLSBFirst(b, EchoTimeField(et));
  Send_Block(152, 99, 108, b);
}

void THART_Radar_Alpha::Cmd_151_Reload_HART() {
  Start_Long_Frame();
  Add_Byte(151);
  Add_Byte(0);
  Send_Frame();
}

}  // namespace tv
