// The computation of each form type.
#include "calc/calc.h"

namespace de91 {

// These bodies are empty: a call returns at once, with no record loaded and no line of the main
// form changed.
void calc_MA1() {}
void calc_MA1NR() {}
void calc_MABD() {}
void calc_MAF625() {}
void calc_MAF12() {}
void calc_MAE1() {}
void calc_MAE2() {}
void calc_MAE3() {}
void calc_MANTSL() {}
void calc_MABDNR() {}
void calc_MARDNR() {}
void calc_MAENR1() {}
void calc_MAENR2() {}
void calc_MAENR3() {}
void calc_MANTSLNR() {}
void calc_MAEBED() {}
void calc_MA2210() {}
void calc_MAES() {}

}  // namespace de91
