// The two priming tables, Form 1 and Form 1-NR: which federal form and field feeds which state
// line, and how (the kind letter).
#pragma once

#include <string_view>

#include "federal/federal.h"
#include "forms/value_records.h"

namespace de91 {

namespace prime {

inline constexpr int16_t kMA1 = static_cast<int16_t>(form_type_of("MA1"));
inline constexpr int16_t kMA1NR = static_cast<int16_t>(form_type_of("MA1NR"));
inline constexpr int16_t kMABD = static_cast<int16_t>(form_type_of("MABD"));
inline constexpr int16_t kMAE1 = static_cast<int16_t>(form_type_of("MAE1"));
inline constexpr int16_t kMAE2 = static_cast<int16_t>(form_type_of("MAE2"));
inline constexpr int16_t kMAE3 = static_cast<int16_t>(form_type_of("MAE3"));
inline constexpr int16_t kMAEBED = static_cast<int16_t>(form_type_of("MAEBED"));
// The row's form type still matters: data_record adds and loads that form before apply looks at
// the kind letter, and drops the value when that fails.
inline constexpr int16_t kTotal = -1;  // the value goes into a running total, not a state field
// Searches stop at the first fedform of 99 or more, so a real row needs a smaller federal form
// number and each table must close with such a row; without it the loops would run off the array.
inline constexpr int16_t kEndForm = 99;

}  // namespace prime

// A '$' row adds when the row just above names the same form and field, and otherwise sets, so
// neighbours matter. Rows 83 and 84 (counted from 0) both name field 15 of MA1: 1000 from federal
// field 13 is set, then 200 from field 16 makes 1200. Moved apart, the second would set too and
// leave 200. Rows 9 and 10 share field 0 but not the form, so both set. List a federal form and
// field once: srchtbl returns the first match.
inline constexpr primetbl primerMA1[] = {
    {2, 3, '$', prime::kMA1, 76},
    {2, 41, '$', prime::kMAEBED, 6},
    {3, 44, 'W', prime::kMABD, prime::kTotal},
    {3, 45, 'C', prime::kMABD, prime::kTotal},
    {6, 86, 'Z', prime::kMABD, prime::kTotal},
    {6, 89, 'Z', prime::kMABD, prime::kTotal},
    {6, 178, '1', prime::kMABD, prime::kTotal},
    {6, 181, '1', prime::kMABD, prime::kTotal},
    {9, 116, 'F', prime::kMAE1, prime::kTotal},
    {10, 8, '$', prime::kMAE2, 0},
    {10, 45, '$', prime::kMAE3, 0},
    {10, 51, '$', prime::kMAE1, 1},
    {10, 52, 'F', prime::kMAE1, prime::kTotal},
    {15, 16, 'R', prime::kMAEBED, prime::kTotal},
    {15, 46, '2', prime::kMAEBED, prime::kTotal},
    {15, 55, '2', prime::kMAEBED, prime::kTotal},
    {18, 27, '$', prime::kMA1, 41},
    {1, 0, 'A', prime::kMA1, 0},
    {1, 1, 'A', prime::kMA1, 1},
    {1, 2, 'A', prime::kMA1, 2},
    {1, 3, 'A', prime::kMA1, 3},
    {1, 4, 'A', prime::kMA1, 4},
    {1, 5, 'A', prime::kMA1, 5},
    {1, 6, 'A', prime::kMA1, 6},
    {1, 7, 'A', prime::kMA1, 7},
    {1, 8, 'A', prime::kMA1, 8},
    {1, 9, 'A', prime::kMA1, 9},
    {1, 10, 'A', prime::kMA1, 10},
    {1, 11, 'A', prime::kMA1, 11},
    {1, 16, 'B', prime::kMA1, 14},
    {1, 62, 'D', prime::kMA1, prime::kTotal},
    {1, 63, 'D', prime::kMA1, prime::kTotal},
    {1, 64, 'D', prime::kMA1, prime::kTotal},
    {1, 83, 'U', prime::kMABD, prime::kTotal},
    {1, 84, 'U', prime::kMABD, prime::kTotal},
    {1, 85, 'V', prime::kMABD, prime::kTotal},
    {1, 87, '$', prime::kMA1, 17},
    {1, 88, 'E', prime::kMA1, prime::kTotal},
    {1, 90, 'Q', prime::kMA1, prime::kTotal},
    {1, 92, 'K', prime::kMA1, prime::kTotal},
    {1, 94, 'L', prime::kMA1, prime::kTotal},
    {1, 96, '$', prime::kMA1, 16},
    {1, 100, 'E', prime::kMA1, prime::kTotal},
    {1, 101, '$', prime::kMA1, 22},
    {1, 106, 'M', prime::kMA1, prime::kTotal},
    {1, 107, 'N', prime::kMA1, prime::kTotal},
    {1, 108, 'O', prime::kMA1, prime::kTotal},
    {1, 122, '$', prime::kMA1, 62},
    {1, 123, '$', prime::kMA1, 63},
    {1, 124, 'A', prime::kMA1, 65},
    {1, 129, 'B', prime::kMA1, 72},
    {1, 130, 'B', prime::kMA1, 77},
    {1, 131, 'B', prime::kMA1, 73},
    {1, 132, 'B', prime::kMA1, 78},
    {37, 0, 'A', prime::kMA1, 0},
    {37, 1, 'A', prime::kMA1, 1},
    {37, 2, 'A', prime::kMA1, 2},
    {37, 3, 'A', prime::kMA1, 3},
    {37, 4, 'A', prime::kMA1, 4},
    {37, 5, 'A', prime::kMA1, 5},
    {37, 6, 'A', prime::kMA1, 6},
    {37, 7, 'A', prime::kMA1, 7},
    {37, 8, 'A', prime::kMA1, 8},
    {37, 9, 'A', prime::kMA1, 9},
    {37, 10, 'A', prime::kMA1, 10},
    {37, 11, 'A', prime::kMA1, 11},
    {37, 14, 'B', prime::kMA1, 14},
    {37, 60, 'D', prime::kMA1, prime::kTotal},
    {37, 61, 'D', prime::kMA1, prime::kTotal},
    {37, 62, 'D', prime::kMA1, prime::kTotal},
    {37, 71, 'U', prime::kMABD, prime::kTotal},
    {37, 72, 'U', prime::kMABD, prime::kTotal},
    {37, 73, 'W', prime::kMABD, prime::kTotal},
    {37, 75, 'L', prime::kMA1, prime::kTotal},
    {37, 77, '$', prime::kMA1, 16},
    {37, 90, 'B', prime::kMA1, 72},
    {37, 91, 'B', prime::kMA1, 77},
    {37, 92, 'B', prime::kMA1, 73},
    {37, 93, 'B', prime::kMA1, 78},
    {43, 0, '?', prime::kMA1, prime::kTotal},
    {43, 7, 'J', prime::kMA1, prime::kTotal},
    {43, 11, 'J', prime::kMA1, prime::kTotal},
    {43, 12, 'S', prime::kMA1, prime::kTotal},
    {43, 13, '$', prime::kMA1, 15},
    {43, 16, '$', prime::kMA1, 15},
    {43, 14, 'T', prime::kMA1, prime::kTotal},
    {43, 15, 'S', prime::kMA1, prime::kTotal},
    {43, 17, 'T', prime::kMA1, prime::kTotal},
    {45, 0, '?', prime::kMA1, prime::kTotal},
    {45, 16, 'S', prime::kMA1, prime::kTotal},
    {45, 18, 'T', prime::kMA1, prime::kTotal},
    {44, 0, '?', prime::kMA1, prime::kTotal},
    {44, 6, 'S', prime::kMA1, prime::kTotal},
    {44, 7, 'T', prime::kMA1, prime::kTotal},
    {prime::kEndForm, 999, ' ', 99, 99},
};

// 'P' and 'T' amounts count only while the latest 'S' record holds MA or XX, so in the file a
// state code has to come before its amounts: for form 43, field 12 before 13 and 14, and field 15
// before 16 and 17. 'J' amounts likewise depend on the latest '?' record, and are dropped unless
// it gave '1' or '2'.
inline constexpr primetbl primerMA1NR[] = {
    {2, 3, '$', prime::kMA1NR, 71},
    {2, 41, '$', prime::kMAEBED, 6},
    {18, 27, '$', prime::kMA1NR, 51},
    {1, 0, 'A', prime::kMA1NR, 0},
    {1, 1, 'A', prime::kMA1NR, 1},
    {1, 2, 'A', prime::kMA1NR, 2},
    {1, 3, 'A', prime::kMA1NR, 3},
    {1, 4, 'A', prime::kMA1NR, 4},
    {1, 5, 'A', prime::kMA1NR, 5},
    {1, 6, 'A', prime::kMA1NR, 6},
    {1, 7, 'A', prime::kMA1NR, 7},
    {1, 8, 'A', prime::kMA1NR, 8},
    {1, 9, 'A', prime::kMA1NR, 9},
    {1, 10, 'A', prime::kMA1NR, 10},
    {1, 11, 'A', prime::kMA1NR, 11},
    {1, 16, 'B', prime::kMA1NR, 14},
    {1, 62, 'D', prime::kMA1NR, prime::kTotal},
    {1, 63, 'D', prime::kMA1NR, prime::kTotal},
    {1, 64, 'D', prime::kMA1NR, prime::kTotal},
    {1, 110, '$', prime::kMA1NR, 15},
    {1, 123, '$', prime::kMA1NR, 56},
    {1, 124, 'A', prime::kMA1NR, 57},
    {1, 129, 'B', prime::kMA1NR, 67},
    {1, 130, 'B', prime::kMA1NR, 73},
    {1, 131, 'B', prime::kMA1NR, 68},
    {1, 132, 'B', prime::kMA1NR, 74},
    {37, 0, 'A', prime::kMA1NR, 0},
    {37, 1, 'A', prime::kMA1NR, 1},
    {37, 2, 'A', prime::kMA1NR, 2},
    {37, 3, 'A', prime::kMA1NR, 3},
    {37, 4, 'A', prime::kMA1NR, 4},
    {37, 5, 'A', prime::kMA1NR, 5},
    {37, 6, 'A', prime::kMA1NR, 6},
    {37, 7, 'A', prime::kMA1NR, 7},
    {37, 8, 'A', prime::kMA1NR, 8},
    {37, 9, 'A', prime::kMA1NR, 9},
    {37, 10, 'A', prime::kMA1NR, 10},
    {37, 11, 'A', prime::kMA1NR, 11},
    {37, 14, 'B', prime::kMA1NR, 14},
    {37, 60, 'D', prime::kMA1NR, prime::kTotal},
    {37, 61, 'D', prime::kMA1NR, prime::kTotal},
    {37, 62, 'D', prime::kMA1NR, prime::kTotal},
    {37, 75, 'L', prime::kMA1NR, prime::kTotal},
    {37, 77, '$', prime::kMA1NR, 17},
    {37, 82, '$', prime::kMA1NR, 15},
    {37, 90, 'B', prime::kMA1NR, 67},
    {37, 92, 'B', prime::kMA1NR, 68},
    {43, 0, '?', prime::kMA1NR, prime::kTotal},
    {43, 7, 'J', prime::kMA1NR, prime::kTotal},
    {43, 11, 'J', prime::kMA1NR, prime::kTotal},
    {43, 12, 'S', prime::kMA1NR, prime::kTotal},
    {43, 13, 'P', prime::kMA1NR, prime::kTotal},
    {43, 14, 'T', prime::kMA1NR, prime::kTotal},
    {43, 15, 'S', prime::kMA1NR, prime::kTotal},
    {43, 16, 'P', prime::kMA1NR, prime::kTotal},
    {43, 17, 'T', prime::kMA1NR, prime::kTotal},
    {45, 5, 'H', prime::kMA1NR, prime::kTotal},
    {45, 16, 'S', prime::kMA1NR, prime::kTotal},
    {45, 18, 'T', prime::kMA1NR, prime::kTotal},
    {44, 6, 'S', prime::kMA1NR, prime::kTotal},
    {44, 7, 'T', prime::kMA1NR, prime::kTotal},
    {44, 9, 'G', prime::kMA1NR, prime::kTotal},
    {prime::kEndForm, 999, ' ', 99, 99},
};

// Both counts include the end row. The name lists below address rows by position, so adding or
// removing a row shifts the later indexes; the build stops here as a reminder to renumber them.
static_assert(std::size(primerMA1) == 95 && std::size(primerMA1NR) == 63);

namespace prime {

// How the value bytes of a record are read for a kind.
enum class ValueWidth { text, one_byte, two_bytes, state_code, four_bytes };
// Must follow how apply reads the bytes: 'I' and 'D' through le16, 'S' as two characters, 'B', 'Y'
// and '?' as the first byte. The letters left over, '$' among them, go through le32. A new kind
// read in another way needs its own case here, or it is taken for four bytes without any error.
constexpr ValueWidth width_of(char kind) {
  switch (kind) {
    case 'A': return ValueWidth::text;
    case 'B':
    case 'Y':
    case '?': return ValueWidth::one_byte;
    case 'I':
    case 'D': return ValueWidth::two_bytes;
    case 'S': return ValueWidth::state_code;
    default: return ValueWidth::four_bytes;
  }
}

// The state field a row names, by record name, for the checks below.
struct NamedRow {
  // Position in the table counted from 0, not a field number.
  int row;
  std::string_view name;
};

// Row 83 of primerMA1, for example, gives form MA1 and field 15, whose binding must be called
// line2. The range test comes before the name is read, so a kTotal row gives false instead of
// indexing with -1. Kinds are not compared: a text letter on a number field passes here, and
// state_field then drops the value at run time.
constexpr bool names_match(const primetbl* tbl, const NamedRow* rows, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const primetbl& r = tbl[rows[k].row];
    BindingList b = binding_of(r.stform);
    if (r.stfld < 0 || r.stfld >= b.count || rows[k].name != b.fields[r.stfld].name) return false;
  }
  return true;
}

// Holds the rows that write a state field, save 55 to 64, the inside of a run whose ends, 54 and
// 65, are checked. Rows feeding a total have no field to name and would fail.
inline constexpr NamedRow kMA1Names[] = {
    {0, "line28"},      {1, "lineg1"},      {9, "line1"},         {10, "line1"},
    {11, "line1b"},     {16, "line15"},     {17, "yname"},        {18, "lname"},
    {19, "yssn"},       {20, "yocc"},       {21, "sname"},        {22, "slname"},
    {23, "sssn"},       {24, "socc"},       {25, "addr"},         {26, "city"},
    {27, "state"},      {28, "zip"},        {29, "filstat"},      {36, "line4"},
    {41, "line3"},      {43, "line9"},      {47, "line19"},       {48, "line20"},
    {49, "line21ssn"},  {50, "line27you"},  {51, "line29you"},    {52, "line27spouse"},
    {53, "line29spouse"}, {54, "yname"},    {65, "zip"},          {66, "filstat"},
    {74, "line3"},      {75, "line27you"},  {76, "line29you"},    {77, "line27spouse"},
    {78, "line29spouse"}, {83, "line2"},    {84, "line2"}};
// The runs 3 to 14 and 26 to 37 are checked at their ends, which catches a shifted run but not two
// rows swapped inside it.
inline constexpr NamedRow kMA1NRNames[] = {
    {0, "line29"},      {1, "lineg1"},      {2, "line17a"},       {3, "yname"},
    {14, "zip"},        {15, "filstat"},    {19, "line2"},        {20, "line20a"},
    {21, "line20ssn"},  {22, "line28you"},  {23, "line30ayou"},   {24, "line28spouse"},
    {25, "line30aspouse"}, {26, "yname"},   {37, "zip"},          {38, "filstat"},
    {43, "line4"},      {44, "line2"},      {45, "line28you"},    {46, "line28spouse"}};
// A listed field that is moved or renamed in its form's bindings stops the build here, before a
// federal value can land on the wrong line.
static_assert(names_match(primerMA1, kMA1Names, std::size(kMA1Names)));
static_assert(names_match(primerMA1NR, kMA1NRNames, std::size(kMA1NRNames)));

// The width class of a federal form and field in either table; false when no row names it. The
// two tables agree where both name a pair.
constexpr bool width_of_pair(int af, int i, ValueWidth& w) {
  // The search order makes no difference for a pair in both tables, because tables_agree holds.
  for (const primetbl* tbl : {primerMA1, primerMA1NR}) {
    for (const primetbl* r = tbl; r->fedform < kEndForm; ++r) {
      if (r->fedform == af && r->fedfld == i) {
        w = width_of(r->fedtype);
        return true;
      }
    }
  }
  // w is untouched here, so a caller must test the result before using it.
  return false;
}

// Compares widths, not letters, since the two returns may use a pair differently: form 43 field 13
// is '$' in one and 'P' in the other, both four bytes. A pair in one table only, such as form 37
// field 82, passes.
constexpr bool tables_agree() {
  for (const primetbl* r = primerMA1NR; r->fedform < kEndForm; ++r) {
    for (const primetbl* s = primerMA1; s->fedform < kEndForm; ++s) {
      if (s->fedform == r->fedform && s->fedfld == r->fedfld &&
          width_of(s->fedtype) != width_of(r->fedtype))
        return false;
    }
  }
  return true;
}
static_assert(tables_agree());

}  // namespace prime

}  // namespace de91
