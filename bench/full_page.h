// A sheet as full as a printed form gets: 60 lines of 80 columns at 10 cpi and 6 lpi, boxes of
// box-drawing characters around labels and amounts, laid out as the emulator lays them out.
#pragma once

#include "emulator/emulator.h"

namespace de91::bench {

inline constexpr int kFullPageLines = 60;
inline constexpr int kFullPageColumns = 80;

// `pages` copies of the full sheet.
emulator::Layout full_pages(int pages);

}  // namespace de91::bench
