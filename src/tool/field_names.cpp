#include "tool/field_names.h"

#include <algorithm>
#include <array>
#include <bit>

namespace de91::tool {

namespace {

constexpr bool name_before(const NamedField& a, const NamedField& b) {
  if (a.name != b.name) return a.name < b.name;
  if (a.index != b.index) return a.index < b.index;
  return a.field < b.field;
}

// A binding's fields sorted by name, element and field number; an unnamed field under "".
template <size_t N>
constexpr std::array<NamedField, N> sorted_names(const std::array<FieldBinding, N>& binding) {
  std::array<NamedField, N> out{};
  for (size_t k = 0; k < N; ++k) {
    const FieldBinding& b = binding[k];
    out[k] = {b.name != nullptr ? std::string_view(b.name) : std::string_view(), b.index,
              static_cast<uint16_t>(k)};
  }
  std::sort(out.begin(), out.end(), name_before);
  return out;
}

// A name's hash with its element, as the lookup tables are built with.
constexpr uint32_t name_hash(std::string_view name, int index) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  h = (h ^ static_cast<uint32_t>(index + 1)) * 16777619u;
  return h ^ h >> 15;
}

// An open-addressed table of a type's sorted names: each slot holds the place, plus 1, of the
// first of the entries of one name and element, 0 when the slot is empty. Twice as many slots
// as entries keep the runs short.
template <size_t N>
constexpr auto name_table(const std::array<NamedField, N>& sorted) {
  std::array<uint16_t, std::bit_ceil(2 * N + 1)> slots{};
  const size_t mask = slots.size() - 1;
  for (size_t k = 0; k < N; ++k) {
    if (k > 0 && sorted[k].name == sorted[k - 1].name && sorted[k].index == sorted[k - 1].index)
      continue;
    size_t i = name_hash(sorted[k].name, sorted[k].index) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = static_cast<uint16_t>(k + 1);
  }
  return slots;
}

constexpr auto kMA1 = sorted_names(binding_MA1);
constexpr auto kMA1NR = sorted_names(binding_MA1NR);
constexpr auto kMABD = sorted_names(binding_MABD);
constexpr auto kMAF625 = sorted_names(binding_MAF625);
constexpr auto kMAF12 = sorted_names(binding_MAF12);
constexpr auto kMAE1 = sorted_names(binding_MAE1);
constexpr auto kMAE2 = sorted_names(binding_MAE2);
constexpr auto kMAE3 = sorted_names(binding_MAE3);
constexpr auto kMANTSL = sorted_names(binding_MANTSL);
constexpr auto kMABDNR = sorted_names(binding_MABDNR);
constexpr auto kMARDNR = sorted_names(binding_MARDNR);
constexpr auto kMAENR1 = sorted_names(binding_MAENR1);
constexpr auto kMAENR2 = sorted_names(binding_MAENR2);
constexpr auto kMAENR3 = sorted_names(binding_MAENR3);
constexpr auto kMANTSLNR = sorted_names(binding_MANTSLNR);
constexpr auto kMAEBED = sorted_names(binding_MAEBED);
constexpr auto kMA2210 = sorted_names(binding_MA2210);
constexpr auto kLIST = sorted_names(binding_LIST);
constexpr auto kMAES = sorted_names(binding_MAES);

// The sorted names of each form type, in type order; none for the system form.
constexpr std::span<const NamedField> kNamesOf[kFormTypes] = {
    {},      kMA1,    kMA1NR,   kMABD,   kMAF625, kMAF12,    kMAE1,
    kMAE2,   kMAE3,   kMANTSL,  kMABDNR, kMARDNR, kMAENR1,   kMAENR2,
    kMAENR3, kMANTSLNR, kMAEBED, kMA2210, kLIST,  kMAES};

#define DE91_TABLE(n) constexpr auto kSlots##n = name_table(k##n);
DE91_TABLE(MA1)
DE91_TABLE(MA1NR)
DE91_TABLE(MABD)
DE91_TABLE(MAF625)
DE91_TABLE(MAF12)
DE91_TABLE(MAE1)
DE91_TABLE(MAE2)
DE91_TABLE(MAE3)
DE91_TABLE(MANTSL)
DE91_TABLE(MABDNR)
DE91_TABLE(MARDNR)
DE91_TABLE(MAENR1)
DE91_TABLE(MAENR2)
DE91_TABLE(MAENR3)
DE91_TABLE(MANTSLNR)
DE91_TABLE(MAEBED)
DE91_TABLE(MA2210)
DE91_TABLE(LIST)
DE91_TABLE(MAES)
#undef DE91_TABLE

// The hash table of each form type's names, in type order.
constexpr std::span<const uint16_t> kSlotsOf[kFormTypes] = {
    {},          kSlotsMA1,    kSlotsMA1NR,    kSlotsMABD,   kSlotsMAF625,
    kSlotsMAF12, kSlotsMAE1,   kSlotsMAE2,     kSlotsMAE3,   kSlotsMANTSL,
    kSlotsMABDNR, kSlotsMARDNR, kSlotsMAENR1,  kSlotsMAENR2, kSlotsMAENR3,
    kSlotsMANTSLNR, kSlotsMAEBED, kSlotsMA2210, kSlotsLIST,  kSlotsMAES};

// Whether each type's table holds its binding's fields, so that a lookup finds what a walk
// over the binding would.
constexpr bool tables_match_bindings() {
  for (int t = 0; t < kFormTypes; ++t)
    if (kNamesOf[t].size() != static_cast<size_t>(binding_of(t).count)) return false;
  return true;
}
static_assert(tables_match_bindings());

// Splits "lamt[3]" into the name and element; a name without a well-formed element ("lamt",
// "lamt[03]", "lamt[x]") is taken whole, with element -1, and matches only a plain field.
constexpr void split_name(std::string_view name, std::string_view& base, int& index) {
  base = name;
  index = -1;
  if (name.size() < 3 || name.back() != ']') return;
  size_t open = name.rfind('[');
  if (open == std::string_view::npos) return;
  std::string_view digits = name.substr(open + 1, name.size() - open - 2);
  if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) return;
  int v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return;
    v = v * 10 + (c - '0');
  }
  base = name.substr(0, open);
  index = v;
}

}  // namespace

std::span<const NamedField> fields_named(int t, std::string_view name) {
  if (t <= 0 || t >= kFormTypes) return {};
  std::span<const NamedField> names = kNamesOf[t];
  std::span<const uint16_t> slots = kSlotsOf[t];
  std::string_view base;
  int index = -1;
  split_name(name, base, index);
  const size_t mask = slots.size() - 1;
  for (size_t i = name_hash(base, index) & mask; slots[i] != 0; i = (i + 1) & mask) {
    const size_t first = slots[i] - 1u;
    if (names[first].index != index || names[first].name != base) continue;
    size_t last = first + 1;
    while (last < names.size() && names[last].index == index && names[last].name == base) ++last;
    return names.subspan(first, last - first);
  }
  return {};
}

}  // namespace de91::tool
