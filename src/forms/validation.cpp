// Field validation: the rule codes a field's label can name, with their messages and the
// normalisations some of them make.
#include <cctype>
#include <cstring>

#include "forms/forms.h"

namespace de91 {

namespace {

constexpr int kInvalidValue = 2;
constexpr int kNotJoint = 21;
constexpr int kBadDate = 31;
constexpr int kBefore91 = 35;
constexpr int kBefore92 = 36;

// id_number_ok takes a field as blank when its first kIdWidth - 1, that is ten, characters are
// blank.
constexpr int kIdWidth = 11;
// Words an identifying-number field may hold instead of a number.
constexpr const char* kIdWords[] = {"APPLIED    ", "NRA        ", "DECEDENT   ", "REFUSED    ",
                                    "TAXEXEMPT  ", "EXEMPT     ", "UNABLE     ", "AMISH      ",
                                    "MENONITE   ", "SSA205(c)  "};
constexpr const char kSeeStatement[] = "See Stmt";

// The descriptor of field fld of the table in use, or null.
const table1a* descriptor(int fld) {
  if (actd == nullptr || fld < 0 || fld >= kMaxScreenItems) return nullptr;
  return &actd[fld];
}

// toupper is undefined for negative values other than EOF, so the character goes through unsigned
// char first.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

void upper_text(char* text, int len) {
  for (int i = 0; i < len && text[i]; ++i) text[i] = upper(text[i]);
}

// Returns 0, the result that means refused, so a check can show its message and leave in one
// statement.
int refuse(int msg) {
  message(msg);
  return 0;
}

// The leading digits of the two characters at text[at] as a number.
int two_digits(const char* text, int at) {
  // Stops at the first non-digit: "4/" gives 4, while "/4" or two blanks give 0, which the
  // callers' lower bound of 1 excludes.
  int v = 0;
  for (int i = at; i < at + 2 && text[i] >= '0' && text[i] <= '9'; ++i)
    v = v * 10 + (text[i] - '0');
  return v;
}

// The text, `len` characters, is the word (blank-padded to the field's width), ignoring case.
bool is_id_word(const char* text, int len, const char* word) {
  int wlen = static_cast<int>(std::strlen(word));
  // Comparing over the longer length, with blanks standing in for the shorter side, lets "nra"
  // match "NRA        " and still rejects "NRAX".
  int n = len > wlen ? len : wlen;
  for (int i = 0; i < n; ++i) {
    char a = i < len ? text[i] : ' ';
    char b = i < wlen ? word[i] : ' ';
    if (upper(a) != upper(b)) return false;
  }
  return true;
}

bool id_number_ok(const char* text, int len) {
  for (const char* word : kIdWords) {
    if (is_id_word(text, len, word)) return true;
  }
  bool leading_blank = true;
  for (int i = 0; i < len && i < kIdWidth - 1; ++i) leading_blank = leading_blank && text[i] == ' ';
  if (leading_blank) return true;
  for (int i = 0; i < len; ++i) {
    char c = text[i];
    if (c != ' ' && c != '-' && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// A date of 1 ... `last_refused` as its year gives msg.
int check_date_from(int fld, int last_refused, int msg) {
  // The format check comes first and shows its own message. With last_refused 90, "04/15/90" is
  // refused and "04/15/91" passes; a blank field or "See Stmt" gives year 0 and passes too.
  // validate has already found the descriptor, so d is not tested again.
  if (!check_mdy(fld)) return 0;
  const table1a* d = descriptor(fld);
  int year = d->len >= 8 ? two_digits(d->sval(), 6) : 0;
  if (year >= 1 && year <= last_refused) return refuse(msg);
  return 1;
}

}  // namespace

int check_mdy(int fld) {
  const table1a* d = descriptor(fld);
  if (d == nullptr || d->uval == nullptr) return 1;
  const char* s = d->sval();
  int len = d->len;
  // This must precede the blank count: the text contains one blank and would otherwise be refused
  // as a partly filled date.
  if (len == 8 && std::memcmp(s, kSeeStatement, 8) == 0) return 1;
  int blank_count = 0;
  for (int i = 0; i < len; ++i) blank_count += s[i] == ' ';
  if (blank_count == len) return 1;
  // Month, day and year are read at offsets 0, 3 and 6, so single-digit parts need a leading zero.
  // The characters at 2 and 5 may be anything but a blank.
  if (blank_count == 0 && len >= 8) {
    int mm = two_digits(s, 0), dd = two_digits(s, 3), yy = two_digits(s, 6);
    if (mm >= 1 && mm <= 12 && dd >= 1 && dd <= 31 && yy >= 1 && yy <= 99) return 1;
  }
  return refuse(kBadDate);
}

int check_month(int fld) {
  const table1a* d = descriptor(fld);
  if (d == nullptr || d->uval == nullptr) return 1;
  return *d->ival() <= 12 ? 1 : refuse(kInvalidValue);
}

int check_day(int fld) {
  const table1a* d = descriptor(fld);
  if (d == nullptr || d->uval == nullptr) return 1;
  return *d->ival() <= 31 ? 1 : refuse(kInvalidValue);
}

int check_ss40(int) { return 1; }

int check_specific_form(int t, int fld) {
  if (t == 1) return check_ss40(fld);
  return 1;
}

// Returns 1 to accept and 0 after a message. The codes are compared with case, and some rules
// rewrite the field's text in place, so the stored value can change during the check.
int validate(int t, int fld) {
  const table1a* d = descriptor(fld);
  if (d == nullptr || d->label == nullptr || d->uval == nullptr) return 1;
  const char* rule = d->label;
  char* s = d->sval();
  auto is = [rule](const char* code) { return std::strcmp(rule, code) == 0; };
  if (is("EE")) {
    if (s[0] == ' ') {
      s[0] = '1';
      return 1;
    }
    if (s[0] == '2' && fMA1.filstat != '2') return refuse(kNotJoint);
    if (s[0] != '1' && s[0] != '2') return refuse(kInvalidValue);
  } else if (is("mm")) {
    return check_month(fld);
  } else if (is("dd")) {
    return check_day(fld);
  } else if (is("MDY")) {
    return check_mdy(fld);
  } else if (is("X")) {
    // The upper-case letter is stored before the test, so it stays in the field even when the
    // value is refused.
    s[0] = upper(s[0]);
    return s[0] == 'X' || s[0] == ' ' || s[0] == '_' ? 1 : refuse(kInvalidValue);
  } else if (is("T")) {
    // strchr also finds the terminator of its string, so an empty text has to be excluded first.
    return s[0] != '\0' && std::strchr(" _123", s[0]) ? 1 : refuse(kInvalidValue);
  } else if (is("P4")) {
    upper_text(s, d->len);
    if (!id_number_ok(s, d->len)) return refuse(kInvalidValue);
  } else if (is("DT1")) {
    if (!check_date_from(fld, 90, kBefore91)) return 0;
  } else if (is("DT2")) {
    if (!check_date_from(fld, 91, kBefore92)) return 0;
  } else if (is("1-3")) {
    return s[0] >= '1' && s[0] <= '3' ? 1 : refuse(kInvalidValue);
  } else if (is("1-4")) {
    return s[0] >= '1' && s[0] <= '4' ? 1 : refuse(kInvalidValue);
  } else if (is("UP")) {
    upper_text(s, d->len);
    return 1;
  }
  // Reached by codes not listed above and by EE, P4, DT1 and DT2 once their own test has passed;
  // the other rules, and a blank EE, return earlier.
  return check_specific_form(t, fld);
}

}  // namespace de91
