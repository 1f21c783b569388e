// Form 1-NR and its schedules.
#include "calc/calc.h"

namespace de91 {

void calc_MA1NR() {}
void calc_MABDNR() {}
void calc_MARDNR() {}
void calc_MAENR1() {}
void calc_MAENR2() {}
void calc_MAENR3() {}
void calc_MANTSLNR() {}

}  // namespace de91
