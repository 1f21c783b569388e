// The values print formats ask for by name, from the main form's record and the preparer data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/forms.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace de91 {
namespace {

// Stores text blank-padded to the field's width, as data entry leaves it.
template <size_t N>
void put(char (&dst)[N], const char* text) {
  std::memset(dst, ' ', N - 1);
  // The copy is limited to N - 1 characters, so text longer than the field is cut and the
  // terminator keeps its place: "MA" put in a char[6] becomes MA and three blanks.
  std::memcpy(dst, text, std::strlen(text) < N - 1 ? std::strlen(text) : N - 1);
  dst[N - 1] = '\0';
}

// The form record and the preparer fields are globals shared with other tests, so the constructor
// copies them before a test writes to them and the destructor puts them back.
class SpecialValues : public ::testing::Test {
 protected:
  SpecialValues() : kept_(fMA1) {
    std::memcpy(kept_ssn_, prep_ssn, sizeof prep_ssn);
    std::memcpy(kept_eid_, prep_eid, sizeof prep_eid);
    std::memcpy(kept_phone_, prep_phone, sizeof prep_phone);
  }
  ~SpecialValues() override {
    fMA1 = kept_;
    std::memcpy(prep_ssn, kept_ssn_, sizeof prep_ssn);
    std::memcpy(prep_eid, kept_eid_, sizeof prep_eid);
    std::memcpy(prep_phone, kept_phone_, sizeof prep_phone);
  }

  // An empty argument leaves a field of blanks, not a zero-length string. The joint name j_name is
  // not rebuilt here; a test that reads it calls set_pvalues afterwards.
  void names(const char* y, const char* l, const char* s, const char* sl) {
    put(fMA1.yname, y);
    put(fMA1.lname, l);
    put(fMA1.sname, s);
    put(fMA1.slname, sl);
  }

  // spec_pval leaves its result in the global taxval, so the text is copied out before the next
  // request overwrites it.
  std::string value(const char* name) {
    spec_pval(name);
    return taxval;
  }

  xMA1 kept_;
  char kept_ssn_[sizeof prep_ssn], kept_eid_[sizeof prep_eid], kept_phone_[sizeof prep_phone];
};

TEST_F(SpecialValues, TheJointNameJoinsOneOrTwoSurnames) {
  struct Case {
    const char *y, *l, *s, *sl, *joint;
  };
  // The surname is printed once when the spouse's is blank or the same, and twice when they
  // differ. A spouse surname without a first name adds nothing, as in the JOHN Q row.
  const Case cases[] = {
      {"JOHN", "SMITH", "", "", "JOHN SMITH"},
      {"JOHN", "SMITH", "MARY", "", "JOHN & MARY SMITH"},
      {"JOHN", "SMITH", "MARY", "SMITH", "JOHN & MARY SMITH"},
      {"JOHN", "SMITH", "MARY", "JONES", "JOHN SMITH & MARY JONES"},
      {"JOHN Q", "SMITH", "", "JONES", "JOHN Q SMITH"},
      // Cut to 52 characters.
      {"BARTHOLOMEW ALEXANDER", "MONTGOMERY-WHITFIELD", "ELIZABETH CHARLOTTE", "FITZWILLIAM-HOWARD",
       "BARTHOLOMEW ALEXANDER MONTGOMERY-WHITFIELD & ELIZABE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.y) + "/" + c.l + "/" + c.s + "/" + c.sl);
    names(c.y, c.l, c.s, c.sl);
    set_pvalues();
    EXPECT_EQ(std::string(j_name), c.joint);
    EXPECT_EQ(value("NAME"), c.joint);
  }
}

TEST_F(SpecialValues, EveryNameGivesItsValue) {
  names("JOHN", "SMITH", "MARY", "JONES");
  put(fMA1.addr, "12 MAIN ST");
  put(fMA1.city, "BOSTON");
  put(fMA1.state, "MA");
  put(fMA1.zip, "02101");
  put(fMA1.yssn, "123-45-6789");
  put(fMA1.sssn, "987-65-4321");
  put(prep_ssn, "111-22-3333");
  put(prep_eid, "04-1234567");
  put(prep_phone, "617-555-1212");
  set_pvalues();
  struct Case {
    const char *name, *value;
  };
  // Padding differs by name: NAME and ADR1 come trimmed, while ADDR and CITY keep the blanks of
  // the zip field and P7 keeps one blank. A name that is not known, including a known one in lower
  // case, gives eight blanks.
  const Case cases[] = {
      {"NAME", "JOHN SMITH & MARY JONES"},
      {"YNAME", "JOHN SMITH"},
      {"SNAME", "MARY JONES"},
      {"ADDR", "12 MAIN ST   BOSTON, MA   02101     "},
      {"ADR1", "12 MAIN ST"},
      {"CITY", "BOSTON, MA   02101     "},
      {"SSN", "123-45-6789"},
      {"SSSN", "987-65-4321"},
      {"P2", "111-22-3333"},
      {"P7", "04-1234567 "},
      {"P10", "617-555-1212"},
      {"NONE", "        "},
      {"name", "        "},
      {"", "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value(c.name), c.value);
  }
}

TEST_F(SpecialValues, TheSpouseNameFallsBackOnTheTaxpayersSurname) {
  struct Case {
    const char *s, *sl, *sname;
  };
  const Case cases[] = {
      {"MARY", "", "MARY SMITH"}, {"MARY", "JONES", "MARY JONES"}, {"", "JONES", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + "/" + c.sl);
    names("JOHN", "SMITH", c.s, c.sl);
    // No set_pvalues call comes between names and this request, so the value has to follow the
    // record as it stands now.
    EXPECT_EQ(value("SNAME"), c.sname);
  }
}

}  // namespace
}  // namespace de91
