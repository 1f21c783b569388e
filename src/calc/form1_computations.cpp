// Form 1 and the schedules and worksheets that attach to it.
#include "calc/calc.h"

namespace de91 {

void calc_MA1() {}
void calc_MABD() {}
void calc_MAF625() {}
void calc_MAF12() {}
void calc_MAE1() {}
void calc_MAE2() {}
void calc_MAE3() {}
void calc_MANTSL() {}
void calc_MAEBED() {}
void calc_MAES() {}

}  // namespace de91
