#include <cstring>

#include "forms/forms.h"

namespace de91 {

char cfile[9] = "        ";
char cdesc[26] = "                         ";

void zap_values() {
  // The work file the instances were in is gone too: no return is left in memory until a new or
  // recalled one is set up, so a recall or print run that stops short leaves nothing to continue.
  actforms[0] = table5{};
  ctr5 = 0;
  // Form 1 and Form 1-NR share their flag bytes; the next main form may have fewer fields than
  // the last, so none of its links or marks may be left behind.
  std::memset(form_flags(1), 0, static_cast<size_t>(flag_count(1)));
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
