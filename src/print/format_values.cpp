// The text of a field's value as a print format places it, with its thousands separators.
#include <cstdlib>
#include <cstring>

#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kTaxvalChars = static_cast<int>(sizeof taxval) - 1;
// The widest field whose value, separators and padding still fit in taxval.
constexpr int kMaxValueWidth = 64;
constexpr int32_t kThousand = 100000;  // 1,000.00 in hundredths

void set_blank() { taxval[0] = '\0'; }

int32_t long_value(const table1a& d) { return d.uval ? *d.dval() : 0; }

// A zero Z amount: the 0 and the point where the units digit and the point of a separated amount
// stand, then two blanks for the cents; len + 1 characters.
void zero_amount(int len) {
  int lead = len > 3 ? len - 3 : 0;
  std::memset(taxval, ' ', static_cast<size_t>(lead));
  std::strcpy(taxval + lead, "0.  ");
}

// Whole units with the room for one separator: the last four characters move one place right.
void whole_units(int32_t value, int len) {
  xftoa(value, taxval, len);
  int n = static_cast<int>(std::strlen(taxval));
  if (n < 4 || n >= kTaxvalChars) return;
  std::memmove(taxval + n - 3, taxval + n - 4, 5);
  taxval[n - 4] = (value >= kThousand || value <= -kThousand) ? ',' : ' ';
}

}  // namespace

void get_taxval(int fld) {
  set_blank();
  if (!actd || fld < 0 || fld >= kMaxScreenItems) return;
  const table1a& d = actd[fld];
  int len = d.len < kMaxValueWidth ? d.len : kMaxValueWidth;
  switch (decode_type(d.dcode)) {
    case 'A': {
      if (!d.uval) return;
      int n = 0;
      for (const char* p = d.sval(); n < kTaxvalChars && p[n] != '\0'; ++n) taxval[n] = p[n];
      taxval[n] = '\0';
      return;
    }
    case 'B':
      taxval[0] = d.uval ? *d.sval() : ' ';
      taxval[1] = '\0';
      return;
    case 'Y': {
      char c = d.uval ? *d.sval() : ' ';
      std::strcpy(taxval, c == 'Y' ? "YES" : c == 'N' ? "NO" : "  ");
      return;
    }
    case 'I':
      inttoa(d.uval ? *d.ival() : int16_t{0}, taxval, len);
      return;
    case '$':
      ftoa(long_value(d), taxval, len, 2);
      reformat(taxval);
      return;
    case 'Z': {
      int32_t v = long_value(d);
      if (v == 0) {
        zero_amount(len);
        return;
      }
      ftoa(v, taxval, len, 2);
      reformat(taxval);
      return;
    }
    case '%':
    case '@':
      ftoa(long_value(d), taxval, len, 2);
      return;
    case 'X':
      whole_units(long_value(d), len);
      return;
    default:
      ftoa(long_value(d), taxval, len, 0);
      return;
  }
}

void reformat(char* text) {
  if (!text) return;
  int m = static_cast<int>(std::strlen(text));
  if (whole_dol == 'Y') m = m >= 2 ? m - 2 : 0;
  // Built from the right; at most one separator for every three digits.
  char rev[2 * sizeof taxval];
  int n = 0;
  int digits = 0;
  for (int i = m - 1; i >= 0 && n < static_cast<int>(sizeof rev) - 2; --i) {
    char c = text[i];
    if (c == '.' || c == ' ' || c == '-') {
      digits = 0;
    } else {
      if (digits == 3) {
        rev[n++] = ',';
        digits = 0;
      }
      ++digits;
    }
    rev[n++] = c;
  }
  while (n < m + 1 && n < static_cast<int>(sizeof rev) - 1) rev[n++] = ' ';
  if (n > kTaxvalChars) n = kTaxvalChars;
  for (int i = 0; i < n; ++i) text[i] = rev[n - 1 - i];
  text[n] = '\0';
}

}  // namespace de91
