// Which form instances print, and the forms that share one print format and so print once per
// group.
#include "forms/forms.h"
#include "print/print.h"

namespace de91 {

char copy_wanted[kPrintMarks];
char copy_printed[kPrintMarks];
char wksheet = 'N';

namespace {

// The groups of form types sharing one format, in print order.
struct FormGroup {
  int first, last;
};
constexpr FormGroup kFormGroups[] = {{3, 4}, {6, 9}, {10, 11}, {12, 15}};

bool first_copy_printed(int t) {
  if (form[t].inuse == 0) return false;
  int inst = form[t].firstcpy;
  return inst >= 0 && inst < kPrintMarks && copy_printed[inst] == 'Y';
}

}  // namespace

int doiprint(int type) {
  wksheet = type == 1 || type == 2 ? 'X' : type == kListForm ? 'Y' : 'N';
  for (const FormGroup& g : kFormGroups) {
    if (type <= g.first || type > g.last) continue;
    for (int earlier = g.first; earlier < type; ++earlier)
      if (first_copy_printed(earlier)) return 0;
  }
  return 1;
}

}  // namespace de91
