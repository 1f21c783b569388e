#include <cstring>

#include "forms/forms.h"

namespace de91 {

char cfile[9] = "        ";
char cdesc[26] = "                         ";

void zap_values() {
  for (int t = 1; t < kFormTypes; ++t) {
    form[t].inuse = 0;
    form[t].firstcpy = 0;
    form[t].lastcpy = 0;
    form[t].copyinmem = 0;
  }
  std::memset(cfile, ' ', sizeof cfile - 1);
  cfile[sizeof cfile - 1] = '\0';
  std::memset(cdesc, ' ', sizeof cdesc - 1);
  cdesc[sizeof cdesc - 1] = '\0';
  saved = 1;
}

}  // namespace de91
