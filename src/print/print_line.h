// The line buffer of the print-format interpreter: 199 columns and a terminator, blank when
// cleared. Kept out of print.h so that the many local `line` buffers elsewhere stay unshadowed.
#pragma once

#include "print/print.h"

namespace de91 {

extern char line[kLineColumns + 1];

}  // namespace de91
