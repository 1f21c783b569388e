#include <algorithm>
#include <array>

#include "forms/forms.h"
#include "screen/type_letter.h"

namespace de91 {

namespace {

// The screen field kinds (one bit each) that can hold each kind of record field: a number in a
// 32-bit numeric field, a character in a B or Y field, a text in an A field (of its width).
constexpr auto kHolders = [] {
  std::array<uint16_t, 3> holders{};
  for (int kind = 0; kind < 16; ++kind) {
    const auto bit = static_cast<uint16_t>(1u << kind);
    if (kind > kKindI) holders[static_cast<int>(FieldKind::number)] |= bit;
    if (kind == kKindB || kind == kKindY) holders[static_cast<int>(FieldKind::character)] |= bit;
    if (kind == kKindA) holders[static_cast<int>(FieldKind::text)] |= bit;
  }
  return holders;
}();

// True when the screen field can hold the record field without writing past it (a damaged
// screen file may give a field another type or width).
bool compatible(const table1a& d, const FieldBinding& f) {
  if ((kHolders[static_cast<int>(f.kind)] >> field_kind(d.dcode) & 1) == 0) return false;
  return f.kind != FieldKind::text || d.len == f.chars;
}

// The most fields any binding has bound: every slot of dsupp from here on is unbound, in the
// tables in front as in every screen cached from them.
int slots_ever_bound = 0;

// Field k of the form on screen gets the k-th field of the list; fields beyond the list, and
// fields whose screen type does not fit their record field (a damaged screen file), stay unbound.
void bind_fields(BindingList list, void* record) {
  auto* base = static_cast<char*>(record);
  const int bound = std::clamp(list.count, 0, kMaxScreenItems);
  for (int k = 0; k < bound; ++k) {
    const FieldBinding& f = list.fields[k];
    dsupp[k].uval = compatible(dsupp[k], f) ? base + f.offset : nullptr;
  }
  for (int k = bound; k < slots_ever_bound; ++k) dsupp[k].uval = nullptr;
  slots_ever_bound = std::max(slots_ever_bound, bound);
}

}  // namespace

void adr_MA1() { bind_fields(binding_of(1), &fMA1); }
void adr_MA1NR() { bind_fields(binding_of(2), &fMA1); }
void adr_MABD() { bind_fields(binding_of(3), &u.fMABD); }
void adr_MAF625() { bind_fields(binding_of(4), &u.fMAF625); }
void adr_MAF12() { bind_fields(binding_of(5), &u.fMAF12); }
void adr_MAE1() { bind_fields(binding_of(6), &u.fMAE1); }
void adr_MAE2() { bind_fields(binding_of(7), &u.fMAE2); }
void adr_MAE3() { bind_fields(binding_of(8), &u.fMAE3); }
void adr_MANTSL() { bind_fields(binding_of(9), &u.fMANTSL); }
void adr_MABDNR() { bind_fields(binding_of(10), &u.fMABDNR); }
void adr_MARDNR() { bind_fields(binding_of(11), &u.fMARDNR); }
void adr_MAENR1() { bind_fields(binding_of(12), &u.fMAENR1); }
void adr_MAENR2() { bind_fields(binding_of(13), &u.fMAENR2); }
void adr_MAENR3() { bind_fields(binding_of(14), &u.fMAENR3); }
void adr_MANTSLNR() { bind_fields(binding_of(15), &u.fMANTSLNR); }
void adr_MAEBED() { bind_fields(binding_of(16), &u.fMAEBED); }
void adr_MA2210() { bind_fields(binding_of(17), &u.fMA2210); }
void adr_LIST() { bind_fields(binding_of(18), &u.fLIST); }
void adr_MAES() { bind_fields(binding_of(19), &u.fMAES); }

void adr_form(int t) {
  switch (t) {
    case 1: adr_MA1(); break;
    case 2: adr_MA1NR(); break;
    case 3: adr_MABD(); break;
    case 4: adr_MAF625(); break;
    case 5: adr_MAF12(); break;
    case 6: adr_MAE1(); break;
    case 7: adr_MAE2(); break;
    case 8: adr_MAE3(); break;
    case 9: adr_MANTSL(); break;
    case 10: adr_MABDNR(); break;
    case 11: adr_MARDNR(); break;
    case 12: adr_MAENR1(); break;
    case 13: adr_MAENR2(); break;
    case 14: adr_MAENR3(); break;
    case 15: adr_MANTSLNR(); break;
    case 16: adr_MAEBED(); break;
    case 17: adr_MA2210(); break;
    case 18: adr_LIST(); break;
    case 19: adr_MAES(); break;
    default: break;
  }
}

}  // namespace de91
