// The fields of a form type a record field name stands for ("line2", "lamt[3]"), looked up in
// tables sorted at compile time from the form bindings, without building a name per field.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "forms/value_records.h"

namespace de91::tool {

// One bound field under its record field's name and element (-1 for a plain field).
struct NamedField {
  std::string_view name;
  int index = -1;
  uint16_t field = 0;
};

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

// The entries of one name and element among a type's sorted names: the hash of their text, the
// text's place and length in the type's pool of texts, and the first of the entries and their
// number.
struct NameGroup {
  uint32_t hash = 0;
  uint16_t text = 0;
  uint8_t size = 0;
  uint8_t count = 0;
  uint16_t first = 0;
};

// The names of one form type: its entries sorted by name, element and field number, the texts
// of their groups one after another, and an open-addressed table of the groups, in which a slot
// of no entries is empty.
struct TypeNames {
  const NamedField* names = nullptr;
  const NameGroup* slots = nullptr;
  const char* pool = nullptr;
  size_t mask = 0;
  size_t count = 0;  // the entries, as many as the type's binding has

  // The entries `name` stands for, none for a name the type does not hold.
  [[gnu::always_inline]] std::span<const NamedField> find(std::string_view name) const {
    const uint32_t h = text_hash(name);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const NameGroup& g = slots[i];
      if (g.count == 0) return {};
      if (g.hash == h && g.size == name.size() && same_bytes(name.data(), pool + g.text, g.size))
        return {names + g.first, g.count};
    }
  }
};

// The names of each form type, in type order; none for the system form.
extern const TypeNames kNamesOf[kFormTypes];

// The names of form type t; none outside 1 ... kFormTypes - 1.
inline const TypeNames& names_of_type(int t) {
  return kNamesOf[static_cast<unsigned>(t) < static_cast<unsigned>(kFormTypes) ? t : 0];
}

// The field numbers of type t that `name` stands for, in ascending order: more than one for a
// field repeated on several pages, none for a name the type's binding does not hold.
std::span<const NamedField> fields_named(int t, std::string_view name);

}  // namespace de91::tool
