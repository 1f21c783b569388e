// The lines the box-drawing characters of code page 437 draw from the middle of their cell, for
// drawing frames as rules (the page printer's PDF, the laser form images of p91asm).
#pragma once

#include <cstdint>

namespace de91::emulator {

// Weights: 0 none, 1 single, 2 double.
struct BoxArms {
  uint8_t ch, up, down, left, right;
};

// ORDER: code page 437 from 179 to 218.
inline constexpr BoxArms kBoxArms[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};
inline constexpr uint8_t kFirstBoxChar = 179, kLastBoxChar = 218;

// The arms of a code page 437 byte: all 0 for a byte that is no box-drawing character.
constexpr BoxArms box_arms(uint8_t ch) {
  if (ch < kFirstBoxChar || ch > kLastBoxChar) return BoxArms{ch, 0, 0, 0, 0};
  return kBoxArms[ch - kFirstBoxChar];
}

// How far a line at offset `s` from the middle of its arm reaches past the middle of the cell,
// given the arms across it (`minus` above or left, `plus` below or right) and the gap either side
// of a double line's middle: to the far side of the crossing lines where it turns a corner
// outside, to their near side inside.
constexpr int box_reach(int s, int minus, int plus, int gap) {
  const int across = (minus == 2 || plus == 2) ? gap : 0;
  if (!minus && !plus) return 0;
  if (plus && !minus) return s <= 0 ? across : -across;
  if (minus && !plus) return s >= 0 ? across : -across;
  return -across;
}

}  // namespace de91::emulator
