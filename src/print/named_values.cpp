// The values print formats ask for by name: the taxpayers' names and address, the preparer's
// numbers, and the switches to another form of a shared format.
#include <cstring>
#include <string>

#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

// Turns a name from a print format into text in the shared buffer taxval, or into a change of the
// form in memory. The texts are put together from the fMA1 record and the preparer settings, with
// padding blanks trimmed where parts are joined. The joint name is the exception: set_pvalues
// builds it in j_name beforehand, and spec_pval only copies it, so it must be rebuilt after the
// names in fMA1 change.
char j_name[kJointNameChars + 1];

namespace {

// The forms a shared format can switch to, by the names the formats use.
struct FormSwitch {
  const char* name;
  int type;
};
constexpr FormSwitch kFormSwitches[] = {
    {"MABD", 3},    {"MAF625", 4},  {"MAF12", 5},    {"MAE1", 6},    {"MAE2", 7},
    {"MAE3", 8},    {"MANTSL", 9},  {"MABDNR", 10},  {"MARDNR", 11}, {"MAENR1", 12},
    {"MAENR2", 13}, {"MAENR3", 14}, {"MANTSLNR", 15}};

// Eight blanks rather than an empty text, so an unknown name still overwrites eight columns of the
// line, while a form switch places nothing.
constexpr const char* kUnknownName = "        ";

// A record text up to its terminator, at most `size` bytes.
template <size_t N>
std::string text_of(const char (&buf)[N]) {
  // strnlen stops at the end of the array, so a field filled to its last byte without a terminator
  // is not read past.
  return std::string(buf, strnlen(buf, N));
}

std::string trimmed(std::string s) {
  size_t end = s.find_last_not_of(' ');
  // An all-blank text has no last non-blank character, so it is erased from position 0 and becomes
  // empty; blank() relies on this.
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

template <size_t N>
std::string trimmed(const char (&buf)[N]) {
  return trimmed(text_of(buf));
}

template <size_t N>
bool blank(const char (&buf)[N]) {
  return trimmed(buf).empty();
}

void set_taxval(const std::string& s) {
  size_t n = s.size() < sizeof taxval - 1 ? s.size() : sizeof taxval - 1;
  std::memcpy(taxval, s.data(), n);
  taxval[n] = '\0';
}

std::string spouse_surname() {
  return blank(fMA1.slname) ? text_of(fMA1.lname) : text_of(fMA1.slname);
}

// A form type in use gets the data of its first copy, and one with no copies starts from
// init_input.
void switch_form(int t) {
  load_forms(t);
  set_addr(t);
  if (form[t].inuse > 0) {
    load_data(t, form[t].firstcpy);
    set_addr(t);
  } else {
    init_input(t);
  }
  taxval[0] = '\0';
}

}  // namespace

// "JOHN" and "MARY" with the surname "SMITH" and no separate spouse surname give "JOHN & MARY
// SMITH"; with the spouse surname "JONES" they give "JOHN SMITH & MARY JONES".
void set_pvalues() {
  std::string s = trimmed(fMA1.yname);
  if (!blank(fMA1.sname)) {
    // Both sides are trimmed, so surnames that differ only in trailing blanks count as the same
    // and print once.
    if (!blank(fMA1.slname) && trimmed(fMA1.slname) != trimmed(fMA1.lname))
      s = trimmed(s + " " + text_of(fMA1.lname));
    s = trimmed(s + " & " + text_of(fMA1.sname)) + " " + spouse_surname();
  } else {
    s += " " + text_of(fMA1.lname);
  }
  s = trimmed(s);
  // Cutting at kJointNameChars keeps the terminator within j_name's last byte.
  if (s.size() > kJointNameChars) s.resize(kJointNameChars);
  std::memcpy(j_name, s.data(), s.size());
  j_name[s.size()] = '\0';
}

void spec_pval(const char* name) {
  if (!name) {
    set_taxval(kUnknownName);
    return;
  }
  for (const FormSwitch& f : kFormSwitches)
    if (std::strcmp(name, f.name) == 0) {
      switch_form(f.type);
      return;
    }
  const std::string state_zip = ", " + text_of(fMA1.state) + "   " + text_of(fMA1.zip);
  if (std::strcmp(name, "NAME") == 0)
    set_taxval(j_name);
  else if (std::strcmp(name, "YNAME") == 0)
    set_taxval(trimmed(trimmed(fMA1.yname) + " " + text_of(fMA1.lname)));
  else if (std::strcmp(name, "SNAME") == 0)
    set_taxval(blank(fMA1.sname) ? std::string()
                                 : trimmed(trimmed(fMA1.sname) + " " + spouse_surname()));
  else if (std::strcmp(name, "ADDR") == 0)
    set_taxval(trimmed(trimmed(fMA1.addr) + "   " + text_of(fMA1.city)) + state_zip);
  else if (std::strcmp(name, "ADR1") == 0)
    set_taxval(trimmed(fMA1.addr));
  else if (std::strcmp(name, "CITY") == 0)
    set_taxval(trimmed(fMA1.city) + state_zip);
  else if (std::strcmp(name, "SSN") == 0)
    set_taxval(text_of(fMA1.yssn));
  else if (std::strcmp(name, "SSSN") == 0)
    set_taxval(text_of(fMA1.sssn));
  else if (std::strcmp(name, "PNAME") == 0)
    set_taxval(trimmed(prep_name));
  else if (std::strcmp(name, "PFIRM") == 0)
    set_taxval(trimmed(prep_firm));
  else if (std::strcmp(name, "P2") == 0)
    set_taxval(text_of(prep_ssn));
  else if (std::strcmp(name, "P7") == 0)
    set_taxval(text_of(prep_eid));
  else if (std::strcmp(name, "P10") == 0)
    set_taxval(text_of(prep_phone));
  else
    set_taxval(kUnknownName);
}

}  // namespace de91
