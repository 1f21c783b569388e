// The value record of every tax form type, each declared once as a list of its fields in field
// order, and the binding lists that give each screen field of a form its record field. The
// records, their field tables and the bindings all derive from the lists below, so the screen
// compiler (which includes this header on its own) and the program agree on every field number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "screen/form_tables.h"

namespace de91 {


// Field lists. L(name) a signed 32-bit number, C(name) one character, T(name, n) n characters and
// a terminator, LN(name, count) an array of numbers, TN(name, count, n) an array of texts.

#define DE91_RECORD_xMA1(L, C, T, LN, TN)                                                        \
  L(balancedue) L(credit) L(overpaid) L(owe) L(penalty) L(refund) L(tottax)                      \
  T(yname, 25) T(lname, 20) T(yssn, 11) T(yocc, 20) T(sname, 25) T(slname, 20) T(sssn, 11)       \
  T(socc, 20) T(addr, 35) T(city, 25) T(state, 2) T(zip, 10) C(nonresident) C(addrchg)           \
  C(filstat) L(line2) L(line3) L(line4) L(line5) L(line6) L(line7) L(line8) L(line9)             \
  T(line10desc, 49) L(line10) T(bank1, 20) L(int1) T(bank2, 20) L(int2) T(bank3, 20) L(int3)     \
  T(bank4, 20) L(int4) T(line11stmt, 15) L(excessint) L(line11a) L(line11b) L(line11) L(line12)  \
  L(line13) L(line14) L(line15) T(line16childsname, 20) L(line16) T(youraddr11, 23)              \
  T(youraddr12, 23) T(lladdr11, 23) T(lladdr12, 23) T(date11, 8) T(date12, 8) L(amt1)           \
  T(youraddr21, 23) T(youraddr22, 23) T(lladdr21, 23) T(lladdr22, 23) T(date21, 8) T(date22, 8)  \
  L(amt2) L(line17a) L(line17b) L(line17) L(line18) L(line19) L(line20) T(line21name, 20)        \
  T(line21ssn, 11) L(line22) L(line23) L(line24) L(line25) L(line26dep) L(line26) C(line27you)   \
  C(line27spouse) L(line27number) L(line27) L(line28) C(line29you) C(line29spouse)               \
  L(line29number) L(line29) L(line30) L(line31a) L(line31daysres) L(line31part) L(line31)        \
  L(line32) L(line33) L(line34) L(line35) L(line36) L(line37) L(line38) L(line39) L(line40)      \
  C(line41box) L(line41) L(line42) L(line43a) L(line43b) C(line43abbox) L(schftot)               \
  C(line43cbox) L(line43c) C(line43dbox) L(line43d) C(line43ebox) L(line43e) L(line43) L(line44) \
  L(line45) C(line46youbox) C(line46spousebox) L(line46) L(line47) L(line48) L(line49) L(line50) \
  L(line51) L(refundapplied) L(line53) L(estpay1) L(estpay2) L(estpay3) L(estpay4) L(line54)     \
  L(line55) L(line56) L(line57) L(line58) L(line59a) L(line59b) L(line59c) C(line59dbox)         \
  L(line59d) L(line59) C(esttax)                                                                 \
  T(line11desc, 30) L(line13a) L(line13b) L(line13c) L(line13d) L(line13e) L(line13f1)           \
  L(line13f2) L(line13f) L(line13g1) L(line13g2) L(line13g) T(line13basis, 18) L(line14a)        \
  L(line14b) L(line14c) L(line14d) L(line14e) L(line14f) L(line14g) T(line18childsname, 20)      \
  L(line20a) T(line20ssn, 11) L(line21) L(line27dep) C(line28you) C(line28spouse)                \
  L(line28number) C(line30ablindbox) C(line30ayou) C(line30aspouse) L(line30anumber) L(line30a)  \
  C(line30badoptbox) L(line30b) L(line52) L(line58a) L(line58b) L(line58c) C(line58dbox)         \
  L(line58d)

// The whole record is bound to the screen, so this order is also the field order, and an insertion
// shifts the number of each later field. dummy1 takes a number too: it is one byte at offset 148,
// and with four-byte alignment padding puts wlineast at 152.
#define DE91_RECORD_xMABD(L, C, T, LN, TN)                                                       \
  L(bline1) L(bline2) L(bline3) L(bline4) L(bline5) L(bline6) L(bline7) L(bline8) L(bline9)      \
  L(bline10) L(bline11) L(bline12) L(bline13) L(bline14) L(dline1a) L(dline1b) L(dline2a)        \
  L(dline2b) L(dline3a) L(dline3b) L(dline4a) L(dline4b) L(dline5a) L(dline5b) L(dline6a)        \
  L(dline6b) L(dline7a) L(dline7b) L(dline8a) L(dline8b) L(dline9a) L(dline9b) L(dline10)        \
  L(dline11) L(dline12) L(dline13a) L(dline13b) C(dummy1) L(wlineast) L(wlinealt) L(wlinebst)    \
  L(wlineblt) L(wlinecst) L(wlineclt) L(wlinedst) L(wlinedlt)
// Expanding the same list under a second name gives a separate struct with the same layout, so
// each form type has its own union member and storage area. A change to the xMABD list changes
// both.
#define DE91_RECORD_xMABDNR(L, C, T, LN, TN) DE91_RECORD_xMABD(L, C, T, LN, TN)

#define DE91_RECORD_xMAF625(L, C, T, LN, TN) \
  L(line1) L(line2) L(line3) L(line4) L(line5) L(line6) L(line7)
#define DE91_RECORD_xMAF12(L, C, T, LN, TN) DE91_RECORD_xMAF625(L, C, T, LN, TN)

// Texts sit between the numbers without padding here: line2text1 takes 21 bytes from offset 12,
// line2text2 51 bytes from 33, and line2 follows at 84.
#define DE91_RECORD_xMAE1(L, C, T, LN, TN) \
  L(line1a) L(line1b) L(line1) T(line2text1, 20) T(line2text2, 50) L(line2) L(line3)

#define DE91_RECORD_xMAE2(L, C, T, LN, TN)                                                 \
  L(line1) T(line2text1, 20) T(line2text2, 50) L(line2) L(line3) L(line4) L(line5) L(line6) \
  L(line7)
#define DE91_RECORD_xMAENR2(L, C, T, LN, TN) DE91_RECORD_xMAE2(L, C, T, LN, TN)

// Extends the xMAE2 list at its end, so the first nine fields keep the same numbers and offsets in
// both records, and line8 and line9 become the tenth and eleventh.
#define DE91_RECORD_xMAE3(L, C, T, LN, TN) DE91_RECORD_xMAE2(L, C, T, LN, TN) L(line8) L(line9)
#define DE91_RECORD_xMAENR3(L, C, T, LN, TN) DE91_RECORD_xMAE3(L, C, T, LN, TN)

#define DE91_RECORD_xMAENR1(L, C, T, LN, TN) \
  L(line1) T(line2text1, 20) T(line2text2, 50) L(line2) L(line3)

// The trailing character is an ordinary field to the tables: it gets the thirteenth field number,
// and dropping it would break the size assertion below.
#define DE91_RECORD_xMANTSL(L, C, T, LN, TN)                                                   \
  L(line1) L(line2) L(line3) L(line4) L(line5) L(line6) L(line7) L(line8) L(line9) L(line10)    \
  L(line11) L(line12) C(dummy)

#define DE91_RECORD_xMANTSLNR(L, C, T, LN, TN)                                                 \
  L(line1) L(line2) L(line3) L(line4) L(line5) L(line6) L(line7) L(line8) L(line9) L(line10)    \
  C(dummy)

// The characters and texts fill bytes 0 to 258, so with four-byte alignment line5 starts at 260
// after one byte of padding. Offsets must therefore come from offsetof and not from adding up the
// widths.
#define DE91_RECORD_xMARDNR(L, C, T, LN, TN)                                                  \
  C(line1yesbox) C(line1nobox) T(line2text1, 45) T(line2text2, 70) T(line3name, 25)            \
  T(youraddr1, 23) T(youraddr2, 23) T(lladdr1, 23) T(lladdr2, 23) T(date1, 8) T(date2, 8)       \
  L(line5) L(line6) L(line7)

#define DE91_RECORD_xMAEBED(L, C, T, LN, TN)                                                  \
  L(linea) L(lineb) L(linec) L(lined) L(linee) L(linef) L(lineg1) L(lineg) L(lineh) L(linei)   \
  L(linej)

// Each estpay number is followed by its dt text, so amounts and dates alternate in field order.
// The line9 group has no a member, which leaves it with three fields where its neighbours have
// four.
#define DE91_RECORD_xMA2210(L, C, T, LN, TN)                                                 \
  C(withheldevenly) C(earnedevenly) C(exc1) C(farmfish) C(exc3) C(exc4) C(exc5) C(exc6)       \
  L(withheld1) L(withheld2) L(withheld3) L(withheld4) L(refund) L(estpay1) T(dt1, 8)          \
  L(estpay2) T(dt2, 8) L(estpay3) T(dt3, 8) L(estpay4) T(dt4, 8) L(amtfiling)                 \
  T(datefiled, 8) L(line1) L(line2) L(line3) L(line4) L(line5) L(line6) L(line7a) L(line7b)   \
  L(line7c) L(line7d) L(line8a) L(line8b) L(line8c) L(line8d) L(line9b) L(line9c) L(line9d)   \
  L(line10a) L(line10b) L(line10c) L(line10d) L(line11a) L(line11b) L(line11c) L(line11d)     \
  L(line12a) L(line12b) L(line12c) L(line12d) T(line13adate, 8) T(line13bdate, 8)             \
  T(line13cdate, 8) T(line13ddate, 8) L(line14a) L(line14b) L(line14c) L(line14d) L(line15a)  \
  L(line15b) L(line15c) L(line15d) L(line16) C(dummy1)

// The only record with arrays. The 45 elements are three pages of 15 items, so this size is tied
// to kListPageItems and to the page count in list_binding; all three have to change together.
#define DE91_RECORD_xLIST(L, C, T, LN, TN) \
  T(lsupp, 40) T(ldesc, 40) TN(lbuffer, 45, 30) LN(lamt, 45) L(ltot)

// The last twelve numbers are four groups of three, suffixed a to d. prime is a single character
// in front of them all, so inc625 starts at offset 4, not 1.
#define DE91_RECORD_xMAES(L, C, T, LN, TN)                                                    \
  C(prime) L(inc625) L(line1) L(inc12) L(line2) L(line3) L(line4) L(line5) L(line6) L(line7)   \
  L(line8) L(line9) L(line10) L(line11) L(line12) L(installa) L(credita) L(duea) L(installb)   \
  L(creditb) L(dueb) L(installc) L(creditc) L(duec) L(installd) L(creditd) L(dued)

// Form 1-NR's screen fields over the shared main-form record.
#define DE91_BINDING_MA1NR(X)                                                                  \
  X(yname) X(lname) X(yssn) X(yocc) X(sname) X(slname) X(sssn) X(socc) X(addr) X(city)         \
  X(state) X(zip) X(nonresident) X(addrchg) X(filstat) X(line2) X(line3) X(line4) X(line5)     \
  X(line6) X(line7) X(line8) X(line9) X(line10desc) X(line10) X(line11desc) X(line11a)         \
  X(line11b) X(line11) X(line12) X(line13a) X(line13b) X(line13c) X(line13d) X(line13e)        \
  X(line13f1) X(line13f2) X(line13f) X(line13g1) X(line13g2) X(line13g) X(line13basis)         \
  X(line14a) X(line14b) X(line14c) X(line14d) X(line14e) X(line14f) X(line14g) X(line15)       \
  X(line16) X(line17a) X(line17) X(line18childsname) X(line18) X(line19) X(line20a)            \
  X(line20ssn) X(line20) X(line21) X(line22) X(line23) X(line24) X(line25) X(line26)           \
  X(line27dep) X(line27) X(line28you) X(line28spouse) X(line28number) X(line28) X(line29)      \
  X(line30ablindbox) X(line30ayou) X(line30aspouse) X(line30anumber) X(line30a)                \
  X(line30badoptbox) X(line30b) X(line30) X(line31a) X(line31) X(line32) X(line33) X(line34)   \
  X(line35) X(line36) X(line37) X(line38) X(line39) X(line40) X(line41box) X(line41) X(line42) \
  X(line43) X(line44) X(line45) X(line46) X(line47) X(line48) X(line49) X(line50)              \
  X(refundapplied) X(line52) X(estpay1) X(estpay2) X(estpay3) X(estpay4) X(line53) X(line54)   \
  X(line55) X(line56) X(line57) X(line58a) X(line58b) X(line58c) X(line58dbox) X(line58d)      \
  X(line58) X(esttax)

// What a record field holds.
enum class FieldKind : uint8_t { number, character, text };

// One field of a record: `count` elements of `stride` bytes from `offset` (count 1 for a plain
// field); `chars` is the number of characters of a text, without its terminator.
struct RecordField {
  // Points to the field's spelling in the list, made by the preprocessor; field_index compares
  // against it, so renaming a field also changes the name by which it is looked up.
  const char* name;
  FieldKind kind;
  uint8_t chars;
  // These narrow types limit a record to 255 characters per text, 255 elements per array and
  // offsets below 65536. The tables are brace-initialised from constants, so a larger value fails
  // to compile instead of wrapping.
  uint8_t count;
  uint16_t offset;
  uint16_t stride;
};

// Left undefined on purpose of use: only records passed through DE91_DEFINE_RECORD have a
// specialization, so asking for the table of another type is a compile error.
template <typename Rec>
struct record_fields;

#define DE91_DECL_L(n) int32_t n;
#define DE91_DECL_C(n) char n;
// The added byte holds the terminator, so a text of width 25 occupies 26 bytes. The matching DESC
// macro must use the same (w) + 1 as stride, or elements of a text array would be addressed
// wrongly.
#define DE91_DECL_T(n, w) char n[(w) + 1];
#define DE91_DECL_LN(n, k) int32_t n[k];
#define DE91_DECL_TN(n, k, w) char n[k][(w) + 1];
// R is the alias that each record_fields specialization defines for its struct; the field lists do
// not pass the record's name, so offsetof has to reach it this way. The initializer order follows
// RecordField.
#define DE91_DESC_L(n) {#n, FieldKind::number, 0, 1, offsetof(R, n), 4},
#define DE91_DESC_C(n) {#n, FieldKind::character, 1, 1, offsetof(R, n), 1},
#define DE91_DESC_T(n, w) {#n, FieldKind::text, (w), 1, offsetof(R, n), (w) + 1},
#define DE91_DESC_LN(n, k) {#n, FieldKind::number, 0, (k), offsetof(R, n), 4},
#define DE91_DESC_TN(n, k, w) {#n, FieldKind::text, (w), (k), offsetof(R, n), (w) + 1},

// Expands one field list twice, first as member declarations and then as table rows, which keeps
// struct and table in the same order. The struct comes first because offsetof needs a complete
// type.
#define DE91_DEFINE_RECORD(rec)                                                                   \
  struct rec {                                                                                    \
    DE91_RECORD_##rec(DE91_DECL_L, DE91_DECL_C, DE91_DECL_T, DE91_DECL_LN, DE91_DECL_TN)           \
  };                                                                                              \
  template <>                                                                                     \
  struct record_fields<rec> {                                                                     \
    using R = rec;                                                                                \
    static constexpr RecordField list[] = {                                                       \
        DE91_RECORD_##rec(DE91_DESC_L, DE91_DESC_C, DE91_DESC_T, DE91_DESC_LN, DE91_DESC_TN)};     \
  };

// Each record must be defined before the union, the bindings and record_size use it. The helper
// macros are undefined afterwards, so a new record belongs within this block.
DE91_DEFINE_RECORD(xMA1)
DE91_DEFINE_RECORD(xMABD)
DE91_DEFINE_RECORD(xMAF625)
DE91_DEFINE_RECORD(xMAF12)
DE91_DEFINE_RECORD(xMAE1)
DE91_DEFINE_RECORD(xMAE2)
DE91_DEFINE_RECORD(xMAE3)
DE91_DEFINE_RECORD(xMANTSL)
DE91_DEFINE_RECORD(xMABDNR)
DE91_DEFINE_RECORD(xMARDNR)
DE91_DEFINE_RECORD(xMAENR1)
DE91_DEFINE_RECORD(xMAENR2)
DE91_DEFINE_RECORD(xMAENR3)
DE91_DEFINE_RECORD(xMANTSLNR)
DE91_DEFINE_RECORD(xMAEBED)
DE91_DEFINE_RECORD(xMA2210)
DE91_DEFINE_RECORD(xLIST)
DE91_DEFINE_RECORD(xMAES)

#undef DE91_DEFINE_RECORD
#undef DE91_DECL_L
#undef DE91_DECL_C
#undef DE91_DECL_T
#undef DE91_DECL_LN
#undef DE91_DECL_TN
#undef DE91_DESC_L
#undef DE91_DESC_C
#undef DE91_DESC_T
#undef DE91_DESC_LN
#undef DE91_DESC_TN

// The working union: the values of one schedule or worksheet at a time.
union taxvalues {
  // The members overlap, so storing one record destroys another. swap_data saves the current
  // record to its area before loading the next, and datainbuff tells which type is present. xMA1
  // is absent because the main form has its own variable, fMA1, and is never swapped.
  xMABD fMABD;
  xMAF625 fMAF625;
  xMAF12 fMAF12;
  xMAE1 fMAE1;
  xMAE2 fMAE2;
  xMAE3 fMAE3;
  xMANTSL fMANTSL;
  xMABDNR fMABDNR;
  xMARDNR fMARDNR;
  xMAENR1 fMAENR1;
  xMAENR2 fMAENR2;
  xMAENR3 fMAENR3;
  xMANTSLNR fMANTSLNR;
  xMAEBED fMAEBED;
  xMA2210 fMA2210;
  xLIST fLIST;
  xMAES fMAES;
};

// One screen field's record field: `index` is the element of an array field, -1 for a plain one.
struct FieldBinding {
  // A null name marks a lookup that failed in named_binding; all_named tests for it.
  const char* name;
  FieldKind kind;
  uint8_t chars;
  int8_t index;
  // Counted from the start of the record and already including the element, so a reader must not
  // add index times stride again.
  uint16_t offset;
};

// The fields of a form's screen in field-number order.
struct BindingList {
  // Points into one of the constant binding arrays and owns nothing. It is null with a count of 0
  // for a type without a binding.
  const FieldBinding* fields;
  int count;
};

namespace records {

template <typename Rec>
constexpr int field_count() {
  return static_cast<int>(std::size(record_fields<Rec>::list));
}

// Searches for an exact, case-sensitive match and gives the position from 0, or -1 when the record
// has no such field. For xMA1, "yname" gives 7, since seven totals precede it.
template <typename Rec>
constexpr int field_index(std::string_view name) {
  for (int i = 0; i < field_count<Rec>(); ++i) {
    if (name == record_fields<Rec>::list[i].name) return i;
  }
  return -1;
}

// For lamt, whose elements are 4 bytes apart, element 17 lies 68 bytes past the array's start and
// gets index 17. A plain field has count 1, so its index becomes -1 whatever element is passed;
// callers pass 0 to leave the offset unchanged.
constexpr FieldBinding bind_to(const RecordField& f, int element) {
  return {f.name, f.kind, f.chars, static_cast<int8_t>(f.count > 1 ? element : -1),
          static_cast<uint16_t>(f.offset + element * f.stride)};
}

// The record fields from `first` to `last` in declaration order, one screen field each.
template <typename Rec, int N>
constexpr std::array<FieldBinding, N> range_binding(int first) {
  // N fields from first must exist in the record. The bindings below are constant expressions, so
  // reading past the table stops compilation.
  std::array<FieldBinding, N> out{};
  for (int i = 0; i < N; ++i) out[i] = bind_to(record_fields<Rec>::list[first + i], 0);
  return out;
}

template <typename Rec>
constexpr std::array<FieldBinding, field_count<Rec>()> whole_record_binding() {
  return range_binding<Rec, field_count<Rec>()>(0);
}

// Named fields of a record, in the order given.
template <typename Rec, size_t N>
constexpr std::array<FieldBinding, N> named_binding(const std::array<std::string_view, N>& names) {
  std::array<FieldBinding, N> out{};
  for (size_t i = 0; i < N; ++i) {
    int at = field_index<Rec>(names[i]);
    // An unknown name does not stop here but leaves an entry with a null name, which the assertion
    // on binding_MA1NR turns into a compile error with a readable message.
    out[i] = at < 0 ? FieldBinding{nullptr, FieldKind::number, 0, -1, 0}
                    : bind_to(record_fields<Rec>::list[at], 0);
  }
  return out;
}

template <size_t N>
constexpr bool all_named(const std::array<FieldBinding, N>& list) {
  for (const FieldBinding& b : list) {
    if (b.name == nullptr) return false;
  }
  return true;
}

// Form 1's screen covers only the stretch from yname to esttax, positions 7 to 143, which makes
// 137 fields. The seven totals before it have no screen field on Form 1, nor do the 41 fields
// after esttax, which Form 1-NR binds by name.
inline constexpr int kMA1First = field_index<xMA1>("yname");
inline constexpr int kMA1Last = field_index<xMA1>("esttax");
inline constexpr int kMA1Fields = kMA1Last - kMA1First + 1;

// Each name ends in a comma, and the array's length is deduced from the number of names, so adding
// an X entry to the list is enough to extend the binding.
#define DE91_NAME(n) std::string_view(#n),
inline constexpr std::array kMA1NRNames{DE91_BINDING_MA1NR(DE91_NAME)};
#undef DE91_NAME

// LIST: three pages of 33 fields, each page the header (lsupp, ltot, ldesc) and then 15 items
// of description and amount.
inline constexpr int kListPageFields = 33;
// Two fields per item plus the three header fields must equal kListPageFields: 3 + 2 * 15 = 33.
inline constexpr int kListPageItems = 15;
constexpr std::array<FieldBinding, 3 * kListPageFields> list_binding() {
  using F = record_fields<xLIST>;
  // A misspelled name would give index -1, and that read is rejected during constant evaluation,
  // so these lookups need no check of their own.
  const RecordField& lsupp = F::list[field_index<xLIST>("lsupp")];
  const RecordField& ltot = F::list[field_index<xLIST>("ltot")];
  const RecordField& ldesc = F::list[field_index<xLIST>("ldesc")];
  const RecordField& lbuffer = F::list[field_index<xLIST>("lbuffer")];
  const RecordField& lamt = F::list[field_index<xLIST>("lamt")];
  std::array<FieldBinding, 3 * kListPageFields> out{};
  for (int p = 0; p < 3; ++p) {
    int f = kListPageFields * p;
    // The header fields of each page bind to the same three record fields, so a value entered on
    // one page is the value of the others as well.
    out[f] = bind_to(lsupp, 0);
    out[f + 1] = bind_to(ltot, 0);
    out[f + 2] = bind_to(ldesc, 0);
    for (int j = 0; j < kListPageItems; ++j) {
      // Page p continues the items where the page before stopped. For p = 1 and j = 2, f is 33, so
      // fields 40 and 41 get element 17 of lbuffer and lamt; the last pair, fields 97 and 98, gets
      // element 44.
      out[f + 3 + 2 * j] = bind_to(lbuffer, kListPageItems * p + j);
      out[f + 4 + 2 * j] = bind_to(lamt, kListPageItems * p + j);
    }
  }
  return out;
}

}  // namespace records

// Being inline, each binding is a single object throughout the program, so the pointers that
// binding_of hands out stay valid and equal in all source files.
inline constexpr auto binding_MA1 =
    records::range_binding<xMA1, records::kMA1Fields>(records::kMA1First);
inline constexpr auto binding_MA1NR = records::named_binding<xMA1>(records::kMA1NRNames);
inline constexpr auto binding_MABD = records::whole_record_binding<xMABD>();
inline constexpr auto binding_MAF625 = records::whole_record_binding<xMAF625>();
inline constexpr auto binding_MAF12 = records::whole_record_binding<xMAF12>();
inline constexpr auto binding_MAE1 = records::whole_record_binding<xMAE1>();
inline constexpr auto binding_MAE2 = records::whole_record_binding<xMAE2>();
inline constexpr auto binding_MAE3 = records::whole_record_binding<xMAE3>();
inline constexpr auto binding_MANTSL = records::whole_record_binding<xMANTSL>();
inline constexpr auto binding_MABDNR = records::whole_record_binding<xMABDNR>();
inline constexpr auto binding_MARDNR = records::whole_record_binding<xMARDNR>();
inline constexpr auto binding_MAENR1 = records::whole_record_binding<xMAENR1>();
inline constexpr auto binding_MAENR2 = records::whole_record_binding<xMAENR2>();
inline constexpr auto binding_MAENR3 = records::whole_record_binding<xMAENR3>();
inline constexpr auto binding_MANTSLNR = records::whole_record_binding<xMANTSLNR>();
inline constexpr auto binding_MAEBED = records::whole_record_binding<xMAEBED>();
inline constexpr auto binding_MA2210 = records::whole_record_binding<xMA2210>();
inline constexpr auto binding_LIST = records::list_binding();
inline constexpr auto binding_MAES = records::whole_record_binding<xMAES>();

// The counts are written out so that a field added or lost in a list is noticed here, before it
// silently renumbers the screen fields. A deliberate change to a list needs its number updated
// too.
static_assert(records::field_count<xMA1>() == 185);
static_assert(binding_MA1.size() == 137 && binding_MA1NR.size() == 120);
static_assert(records::all_named(binding_MA1NR), "a Form 1-NR field is not in xMA1");
static_assert(binding_MABD.size() == 46 && binding_MABDNR.size() == 46);
static_assert(binding_MAF625.size() == 7 && binding_MAF12.size() == 7);
static_assert(binding_MAE1.size() == 7 && binding_MAE2.size() == 9 && binding_MAE3.size() == 11);
static_assert(binding_MANTSL.size() == 13 && binding_MANTSLNR.size() == 11);
static_assert(binding_MARDNR.size() == 14 && binding_MAENR1.size() == 5);
static_assert(binding_MAENR2.size() == 9 && binding_MAENR3.size() == 11);
static_assert(binding_MAEBED.size() == 11 && binding_MA2210.size() == 66);
static_assert(binding_LIST.size() == 99 && binding_MAES.size() == 27);

// The code of each form type, as the forms list names it; empty for the system form.
inline constexpr const char* form_code[kFormTypes] = {
    "",       "MA1",    "MA1NR",  "MABD",   "MAF625", "MAF12",    "MAE1",
    "MAE2",   "MAE3",   "MANTSL", "MABDNR", "MARDNR", "MAENR1",   "MAENR2",
    "MAENR3", "MANTSLNR", "MAEBED", "MA2210", "LIST", "MAES"};

// The form type whose code is `code`, or 0 when none has it.
constexpr int form_type_of(std::string_view code) {
  // Starts at 1 because type 0 has an empty code and 0 is the answer for no match. The comparison
  // is exact: "MABD" gives 3, while "MABDNR" gives 10.
  for (int t = 1; t < kFormTypes; ++t) {
    if (code == form_code[t]) return t;
  }
  return 0;
}

// The binding of form type t (none for type 0 and outside 1 ... 19).
constexpr BindingList binding_of(int t) {
  // The bindings are arrays of different lengths and so of different types; the generic lambda
  // reduces each to a pointer and a count. It takes the list by reference, since a copy would
  // leave the pointer dangling.
  auto of = [](const auto& list) {
    return BindingList{list.data(), static_cast<int>(list.size())};
  };
  // The case numbers must agree with the positions in form_code, in the sizes of record_size and
  // in the areas table of value_areas.cpp. A new type has to be entered in all four.
  switch (t) {
    case 1: return of(binding_MA1);
    case 2: return of(binding_MA1NR);
    case 3: return of(binding_MABD);
    case 4: return of(binding_MAF625);
    case 5: return of(binding_MAF12);
    case 6: return of(binding_MAE1);
    case 7: return of(binding_MAE2);
    case 8: return of(binding_MAE3);
    case 9: return of(binding_MANTSL);
    case 10: return of(binding_MABDNR);
    case 11: return of(binding_MARDNR);
    case 12: return of(binding_MAENR1);
    case 13: return of(binding_MAENR2);
    case 14: return of(binding_MAENR3);
    case 15: return of(binding_MANTSLNR);
    case 16: return of(binding_MAEBED);
    case 17: return of(binding_MA2210);
    case 18: return of(binding_LIST);
    case 19: return of(binding_MAES);
    default: return BindingList{nullptr, 0};
  }
}

// Size in bytes of form type t's value record (types 1 and 2 share xMA1); 0 for other types.
constexpr uint16_t record_size(int t) {
  // Indexed by form type, in the order of form_code. set_fldsize copies these sizes into the form
  // table, and swap_data uses them as the upper limit for the bytes it moves.
  constexpr uint16_t sizes[kFormTypes] = {
      0,
      sizeof(xMA1),
      sizeof(xMA1),
      sizeof(xMABD),
      sizeof(xMAF625),
      sizeof(xMAF12),
      sizeof(xMAE1),
      sizeof(xMAE2),
      sizeof(xMAE3),
      sizeof(xMANTSL),
      sizeof(xMABDNR),
      sizeof(xMARDNR),
      sizeof(xMAENR1),
      sizeof(xMAENR2),
      sizeof(xMAENR3),
      sizeof(xMANTSLNR),
      sizeof(xMAEBED),
      sizeof(xMA2210),
      sizeof(xLIST),
      sizeof(xMAES)};
  // The range test comes first, so a type outside the table reads nothing and yields 0, which
  // makes a copy of that length do nothing.
  return t >= 0 && t < kFormTypes ? sizes[t] : 0;
}

}  // namespace de91
