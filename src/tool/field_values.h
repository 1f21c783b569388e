// One field's value between its storage (by the field's type letter) and JSON, and the texts
// between CP437 (as the return holds them) and UTF-8 (as JSON holds them).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "screen/screen.h"
#include "screen/type_letter.h"

namespace de91::tool {

using json = nlohmann::ordered_json;

// The CP437 bytes of a UTF-8 text; false with the reason when a character has no CP437 form,
// is a control character or the text is not UTF-8.
bool utf8_to_cp437_exact(std::string_view text, std::string& out, std::string& error);
// A stored text as UTF-8: up to its terminator, at most `width` bytes, trailing blanks dropped.
std::string stored_text_utf8(const char* text, int width);
// A text field's value as UTF-8: as stored_text_utf8, except that a text beginning with a zero
// byte (a line the computation emptied) keeps it, as U+0000, with what follows it up to the next
// terminator, so that importing it gives the same bytes again.
std::string field_text_utf8(const char* text, int width);

// Hundredths as an amount text with two decimals ("-12.05"), and back; false when the text is
// not such an amount or lies beyond what an amount holds (kAmountLimit on either side).
std::string amount_text(int32_t hundredths);
bool parse_amount(std::string_view text, int32_t& hundredths);
// The hundredths of a text of the amount form, whatever their size (held a little beyond the
// limit when larger); false when the text is not of that form.
bool amount_form(std::string_view text, int64_t& hundredths);

// The value of a bound field as JSON: amounts and percentages ($ % Z @ X) as amount texts, whole
// numbers (N I) as integers, texts (A) without trailing blanks, characters (B Y) as one-character
// strings.
json field_value(const table1a& d);
// What store_field_value needs to know of a JSON value: whether it is a text or a whole number
// (told apart as the library does, unsigned without a minus), and which.
struct FieldInput {
  enum class Kind : uint8_t { other, text, integer, whole } kind = Kind::other;
  std::string_view text;
  int64_t integer = 0;
  uint64_t whole = 0;
};
FieldInput field_input(const json& value);

// Stores a JSON value into a bound field; false with the reason when it is of the wrong kind
// or does not fit. A one-character field takes "" as its empty value; a text field takes a
// leading U+0000 as the zero byte field_text_utf8 writes.
bool store_field_value(const table1a& d, const json& value, std::string& error);
bool store_field_value(const table1a& d, const FieldInput& value, std::string& error);

// The kind of a whole number of 32 bits (N), the last kind that is not an amount.
inline constexpr int kKindN = 4;
static_assert(scrfmt::kTypeLetters[kKindN] == 'N');
// The hundredths of an amount text of seven whole digits or fewer ("-1234567.89", always within
// what an amount holds, so read without a check of the limit); false for any other text.
inline bool short_amount(std::string_view text, int32_t& hundredths) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (end - p < 4 || end - p > 10 || end[-3] != '.') return false;
  uint32_t v = 0;
  for (; p < end - 3; ++p) {
    const auto digit = static_cast<unsigned>(*p - '0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  const auto tenths = static_cast<unsigned>(end[-2] - '0');
  const auto cents = static_cast<unsigned>(end[-1] - '0');
  if (tenths > 9 || cents > 9) return false;
  v = v * 100 + tenths * 10 + cents;
  hundredths = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return true;
}

// Whether field d is an amount field, which a short amount text (short_amount) goes into as it
// is. Stores a short amount text into an amount field, inline; false, storing nothing, for any
// other value or field, which store_field_value then stores or refuses.
inline bool takes_short_amount(const table1a& d) { return field_kind(d.dcode) > kKindN; }
inline bool store_short_amount(const table1a& d, const FieldInput& value) {
  int32_t hundredths = 0;
  if (value.kind != FieldInput::Kind::text || !takes_short_amount(d) ||
      !short_amount(value.text, hundredths))
    return false;
  *d.dval() = hundredths;
  return true;
}

}  // namespace de91::tool
