// Special print values by name. Until the names are resolved here, every name places eight
// blanks, so a format that asks for one keeps its columns.
#include <cstring>

#include "print/print.h"
#include "screen/screen.h"

namespace de91 {

void spec_pval(const char*) { std::strcpy(taxval, "        "); }

}  // namespace de91
