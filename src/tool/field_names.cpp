#include "tool/field_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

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

// The bytes of "[element]" after a field's name in a return, none for a plain field.
constexpr size_t suffix_size(int index) {
  return index < 0 ? 0 : index < 10 ? 3 : index < 100 ? 4 : 5;
}

// Whether the n bytes at a and at b agree, compared a word at a time, the last word overlapping
// the one before it, without a call to compare them.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  auto word = [](const char* at, auto w) {
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (word(a + i, uint64_t{}) != word(b + i, uint64_t{})) return false;
    return word(a + n - 8, uint64_t{}) == word(b + n - 8, uint64_t{});
  }
  if (n >= 4)
    return word(a, uint32_t{}) == word(b, uint32_t{}) &&
           word(a + n - 4, uint32_t{}) == word(b + n - 4, uint32_t{});
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether `text` is the name of field entry e with its element, as a return spells it: the
// element in decimal without leading zeros.
constexpr bool spelled(std::string_view text, const NamedField& e) {
  const size_t n = e.name.size();
  if (text.size() != n + suffix_size(e.index)) return false;
  if (std::is_constant_evaluated() ? text.substr(0, n) != e.name
                                   : !same_bytes(text.data(), e.name.data(), n))
    return false;
  if (e.index < 0) return true;
  if (text[n] != '[' || text.back() != ']') return false;
  int v = e.index;
  for (size_t i = text.size() - 2; i > n; --i, v /= 10)
    if (text[i] != static_cast<char>('0' + v % 10)) return false;
  return true;
}

// The hash of a field's text from its length and its first and last four bytes, which tell
// apart nearly all the names of a form.
constexpr uint32_t text_hash(std::string_view text) {
  // The bytes from `at` as a little-endian number, the same at compile time as at run time.
  auto bytes_at = [&](size_t at, size_t count) {
    uint32_t w = 0;
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little &&
        count == sizeof w) {
      std::memcpy(&w, text.data() + at, sizeof w);
      return w;
    }
    for (size_t k = 0; k < count; ++k)
      w |= static_cast<uint32_t>(static_cast<uint8_t>(text[at + k])) << (8 * k);
    return w;
  };
  const size_t n = text.size();
  const uint64_t head = n >= 4 ? bytes_at(0, 4) : bytes_at(0, n);
  const uint64_t tail = n >= 4 ? bytes_at(n - 4, 4) : 0;
  const uint64_t h = ((head << 32 | tail) ^ n) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> 32);
}

// The longest text of a field with its element.
constexpr size_t kLongestText = 64;

// The hash of an entry's text, its element spelled out as a return spells it.
constexpr uint32_t entry_hash(const NamedField& e) {
  char text[kLongestText]{};
  size_t n = e.name.size();
  for (size_t k = 0; k < n; ++k) text[k] = e.name[k];
  if (e.index >= 0) {
    const size_t end = n + suffix_size(e.index);
    text[n] = '[';
    text[end - 1] = ']';
    int v = e.index;
    for (size_t i = end - 2; i > n; --i, v /= 10) text[i] = static_cast<char>('0' + v % 10);
    n = end;
  }
  return text_hash(std::string_view(text, n));
}

// An open-addressed table of a type's sorted names: each slot holds the place, plus 1, of the
// first of the entries of one name and element (0 when the slot is empty) in its low half and
// how many entries there are of them in its high half. Twice as many slots as entries keep the
// runs short.
template <size_t N>
constexpr auto name_table(const std::array<NamedField, N>& sorted) {
  std::array<uint32_t, std::bit_ceil(2 * N + 1)> slots{};
  const size_t mask = slots.size() - 1;
  for (size_t k = 0; k < N;) {
    size_t last = k + 1;
    while (last < N && sorted[last].name == sorted[k].name && sorted[last].index == sorted[k].index)
      ++last;
    size_t i = entry_hash(sorted[k]) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = static_cast<uint32_t>(k + 1) | static_cast<uint32_t>(last - k) << 16;
    k = last;
  }
  return slots;
}

// Whether a binding's names can be found by their text: none holds a bracket, which would let
// one name's text be another's with an element, and every element has at most three digits.
template <size_t N>
constexpr bool spelled_apart(const std::array<NamedField, N>& sorted) {
  for (const NamedField& e : sorted) {
    if (e.index > 999 || e.name.size() + suffix_size(e.index) > kLongestText) return false;
    for (char c : e.name)
      if (c == '[' || c == ']') return false;
  }
  return N < 0xFFFF;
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

#define DE91_TABLE(n)                 \
  static_assert(spelled_apart(k##n)); \
  constexpr auto kSlots##n = name_table(k##n);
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
constexpr std::span<const uint32_t> kSlotsOf[kFormTypes] = {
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

}  // namespace

std::span<const NamedField> fields_named(int t, std::string_view name) {
  if (t <= 0 || t >= kFormTypes) return {};
  const std::span<const NamedField> names = kNamesOf[t];
  const std::span<const uint32_t> slots = kSlotsOf[t];
  const size_t mask = slots.size() - 1;
  for (size_t i = text_hash(name) & mask; slots[i] != 0; i = (i + 1) & mask) {
    const size_t first = (slots[i] & 0xFFFF) - 1u;
    if (spelled(name, names[first])) return names.subspan(first, slots[i] >> 16);
  }
  return {};
}

}  // namespace de91::tool
