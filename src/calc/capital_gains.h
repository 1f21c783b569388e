// The 12 % income and capital-gain schedule with its loss carry-over worksheet, whose steps are
// the same on the resident and the nonresident record.
#pragma once

#include <algorithm>
#include <cstdint>

#include "util/util.h"

namespace de91 {

inline constexpr int32_t kGainShare = 5000;    // half of the gain
inline constexpr int32_t kLossLimit = 100000;  // loss used against 12 % income in one year

// The steps of the 12 % income and capital-gain schedule, on either form's record.
template <typename Rec>
void schedule_bd(Rec& s, int32_t interest) {
  s.bline4 = saturate(int64_t{s.bline1} + s.bline2 + s.bline3);
  s.bline7 = interest;
  s.bline11 =
      saturate(int64_t{s.bline5} + s.bline6 + s.bline7 + s.bline8 + s.bline9 + s.bline10);
  s.bline12 = saturate(int64_t{s.bline4} - s.bline11);
  // Carry-over losses are held as negative amounts.
  if (s.wlineast > 0) s.wlineast = -s.wlineast;
  if (s.wlinealt > 0) s.wlinealt = -s.wlinealt;
  s.dline3a = saturate(int64_t{s.dline1a} - s.dline2a);
  s.dline3b = saturate(int64_t{s.dline1b} - s.dline2b);
  s.dline5a = saturate(int64_t{s.dline3a} + s.dline4a);
  s.dline5b = saturate(int64_t{s.dline3b} + s.dline4b);
  s.dline6a = s.wlineast;
  s.dline6b = s.wlinealt;
  s.dline7a = saturate(int64_t{s.dline5a} + s.dline6a);
  s.dline7b = saturate(int64_t{s.dline5b} + s.dline6b);
  if (int64_t{s.dline7a} + s.dline7b < 0) {
    s.wlinebst = s.dline7a;
    s.wlineblt = s.dline7b;
    s.dline8a = s.dline8b = s.dline9a = s.dline9b = 0;
    s.dline10 = s.dline11 = s.dline12 = 0;
  } else {
    s.wlinebst = s.wlineblt = 0;
    s.dline9a = saturate(int64_t{s.dline7a} + s.dline8a);
    s.dline9b = saturate(int64_t{s.dline7b} + s.dline8b);
    s.dline10 = saturate(int64_t{s.dline9a} + s.dline9b);
    if (s.dline10 > 0) {
      int32_t p = percent_of(s.dline9b, kGainShare);
      int32_t q = percent_of(s.dline10, kGainShare);
      s.dline11 = p < q ? p : q;
    }
    // A net of exactly 0 gets no deduction either, rather than one left from an earlier entry.
    if (s.dline10 <= 0 || s.dline9b == 0) s.dline11 = 0;
    s.dline12 = saturate(int64_t{s.dline10} - s.dline11);
  }
  if (s.wlinebst < 0 || s.wlineblt < 0) {
    s.bline13 = std::min(std::min(saturate(-int64_t{s.wlinebst}), kLossLimit), s.bline12);
    s.wlinecst = s.bline13;
    if (s.bline13 < kLossLimit && s.bline12 > s.bline13) {
      s.bline13 =
          std::min(std::min(saturate(int64_t{s.bline13} - s.wlineblt), kLossLimit), s.bline12);
      s.wlineclt = saturate(int64_t{s.bline13} - s.wlinecst);
    } else {
      s.wlineclt = 0;
    }
  } else {
    s.bline13 = s.wlinecst = s.wlineclt = 0;
  }
  s.wlinecst = saturate(-int64_t{s.wlinecst});
  s.wlineclt = saturate(-int64_t{s.wlineclt});
  s.wlinedst = saturate(int64_t{s.wlinebst} - s.wlinecst);
  s.wlinedlt = saturate(int64_t{s.wlineblt} - s.wlineclt);
  s.dline13a = s.wlinedst;
  s.dline13b = s.wlinedlt;
  s.bline14 = saturate(int64_t{s.bline12} - s.bline13);
}

}  // namespace de91
