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

// The longest text of a field with its element.
constexpr size_t kLongestText = 64;

// The text of an entry's name with its element, as a return spells it, into `out`; its length.
constexpr size_t spell(const NamedField& e, char* out) {
  size_t n = e.name.size();
  for (size_t k = 0; k < n; ++k) out[k] = e.name[k];
  if (e.index >= 0) {
    const size_t end = n + suffix_size(e.index);
    out[n] = '[';
    out[end - 1] = ']';
    int v = e.index;
    for (size_t i = end - 2; i > n; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
    n = end;
  }
  return n;
}

// Whether entries a and b are of one name and element.
constexpr bool same_name(const NamedField& a, const NamedField& b) {
  return a.name == b.name && a.index == b.index;
}

// A type's names found by their text: the groups of its sorted names, the texts they stand for
// one after another, and an open-addressed table holding the groups, a slot of no entries being
// empty, with twice as many slots as groups to keep the runs short.
template <const auto& kBinding>
struct NameIndex {
  static constexpr auto kSorted = sorted_names(kBinding);
  // Whether sorted entry k is the first of its group.
  static constexpr bool starts_group(size_t k) {
    return k == 0 || !same_name(kSorted[k - 1], kSorted[k]);
  }
  static constexpr size_t count_groups() {
    size_t n = 0;
    for (size_t k = 0; k < kSorted.size(); ++k) n += starts_group(k);
    return n;
  }
  static constexpr size_t kGroups = count_groups();
  // Each group with its text's place in the pool, the texts laid one after another.
  static constexpr auto kGroupTable = [] {
    std::array<NameGroup, kGroups + 1> groups{};
    size_t g = 0, at = 0;
    for (size_t k = 0; k < kSorted.size();) {
      size_t last = k + 1;
      while (last < kSorted.size() && !starts_group(last)) ++last;
      char text[kLongestText]{};
      const size_t n = spell(kSorted[k], text);
      if (n > 0xFF || at > 0xFFFF || last - k > 0xFF || k > 0xFFFF) throw "a name table too large";
      groups[g++] = {text_hash(std::string_view(text, n)), static_cast<uint16_t>(at),
                     static_cast<uint8_t>(n), static_cast<uint8_t>(last - k),
                     static_cast<uint16_t>(k)};
      at += n;
      k = last;
    }
    return groups;
  }();
  static constexpr size_t kPoolBytes =
      kGroups == 0 ? 0 : kGroupTable[kGroups - 1].text + kGroupTable[kGroups - 1].size;
  static constexpr auto kPool = [] {
    std::array<char, kPoolBytes + 1> pool{};
    for (size_t g = 0; g < kGroups; ++g)
      spell(kSorted[kGroupTable[g].first], pool.data() + kGroupTable[g].text);
    return pool;
  }();
  static constexpr auto kSlots = [] {
    std::array<NameGroup, std::bit_ceil(2 * kGroups + 1)> slots{};
    const size_t mask = slots.size() - 1;
    for (size_t g = 0; g < kGroups; ++g) {
      size_t i = kGroupTable[g].hash & mask;
      while (slots[i].count != 0) i = (i + 1) & mask;
      slots[i] = kGroupTable[g];
    }
    return slots;
  }();
};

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

template <const auto& kBinding>
constexpr TypeNames names_of() {
  using I = NameIndex<kBinding>;
  static_assert(spelled_apart(I::kSorted));
  return {I::kSorted.data(), I::kSlots.data(), I::kPool.data(), I::kSlots.size() - 1,
          I::kSorted.size()};
}

// The table of a type of no names: one empty slot.
constexpr NameGroup kNoNames[1] = {};

}  // namespace

constexpr TypeNames kNamesOf[kFormTypes] = {
    {nullptr, kNoNames, "", 0, 0},
    names_of<binding_MA1>(),
    names_of<binding_MA1NR>(),
    names_of<binding_MABD>(),
    names_of<binding_MAF625>(),
    names_of<binding_MAF12>(),
    names_of<binding_MAE1>(),
    names_of<binding_MAE2>(),
    names_of<binding_MAE3>(),
    names_of<binding_MANTSL>(),
    names_of<binding_MABDNR>(),
    names_of<binding_MARDNR>(),
    names_of<binding_MAENR1>(),
    names_of<binding_MAENR2>(),
    names_of<binding_MAENR3>(),
    names_of<binding_MANTSLNR>(),
    names_of<binding_MAEBED>(),
    names_of<binding_MA2210>(),
    names_of<binding_LIST>(),
    names_of<binding_MAES>()};

namespace {

// Whether each type's table holds its binding's fields, so that a lookup finds what a walk
// over the binding would.
constexpr bool tables_match_bindings() {
  for (int t = 0; t < kFormTypes; ++t)
    if (kNamesOf[t].count != static_cast<size_t>(binding_of(t).count)) return false;
  return true;
}
static_assert(tables_match_bindings());

}  // namespace

std::span<const NamedField> fields_named(int t, std::string_view name) {
  return names_of_type(t).find(name);
}

}  // namespace de91::tool
