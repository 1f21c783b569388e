// The 12 % income and capital-gain schedule with its loss carry-over worksheet.
#include "calc/calc.h"
#include "calc/capital_gains.h"
#include "forms/forms.h"
#include "util/util.h"

namespace de91 {

namespace {
constexpr int kTypeMABD = 3;
}  // namespace

void calc_MABD() {
  swap_data(kTypeMABD);
  xMABD& s = u.fMABD;
  schedule_bd(s, fMA1.line11a);
  fMA1.line34 = s.bline14;
  fMA1.line35 = s.dline12;
}

}  // namespace de91
