// Form M-2210, the underpayment penalty.
#include "calc/calc.h"

namespace de91 {

void calc_MA2210() {}

}  // namespace de91
