/*
 * Turns the attribute list of a field into an Item and checks the finished field against the
 * screen. parse_field_attrs takes the type letter first, then options in free order until the
 * lexer runs out, with the small helpers vetting the values. check_field weighs position, width
 * and label together, so it needs an Item whose row and column are already set; the parser leaves
 * those alone. Both stop at the first problem, return false and put the reason in `why`.
 */
#include "line_lexer.h"
#include "platform/platform.h"
#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

constexpr int kMaxSupform = 19;
// The messages in check_field spell out 25 and 80, so a change of these limits has to reach those
// texts too.
constexpr int kLastRow = platform::kRows;
constexpr int kLastCol = platform::kCols;

// Digits only, so a sign or a blank fails. The limit of six digits keeps the sum within an int. A
// failure can still change `value`: "12x" leaves 12 there.
bool small_number(std::string_view text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool is_identifier(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// An identifier, or one followed by an element number: "lamt[3]".
bool is_field_name(std::string_view text) {
  // For "lamt[3]" `open` is 4 and `element` is "3]", which leaves "3" as the number. "lamt[]"
  // leaves only "]", and the size test rejects it.
  size_t open = text.find('[');
  if (open == std::string_view::npos) return is_identifier(text);
  std::string_view element = text.substr(open + 1);
  int n = 0;
  return is_identifier(text.substr(0, open)) && element.size() >= 2 && element.back() == ']' &&
         small_number(element.substr(0, element.size() - 1), n);
}

bool is_label(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c <= ' ' || c > '~' || c == ';') return false;
  }
  return true;
}

}  // namespace

bool parse_field_attrs(std::string_view attr, Item& item, bool& width_given, std::string& why) {
  LineLexer lex(attr);
  std::string_view type = lex.word();
  item.kind = ItemKind::field_item;
  width_given = false;
  int found = -1;
  // A word of two or more letters never enters the loop, so it is reported as unknown instead of
  // being judged by its first letter.
  for (int k = 0; k < 10 && type.size() == 1; ++k) {
    if (scrfmt::kTypeLetters[k] == type[0]) found = k;
  }
  if (found < 0) {
    why = type.empty() ? "attribute list without a type letter"
                       : "unknown field type '" + std::string(type) + "'";
    return false;
  }
  item.type = found;
  bool seen_p = false, seen_w = false, seen_sup = false, seen_label = false, seen_name = false;
  // Marks an option as seen and returns true the first time; a repeat sets `why`. The caller's
  // width_given serves as the flag for width=.
  auto once = [&](bool& seen, std::string_view token) {
    if (seen) why = "'" + std::string(token) + "' given twice";
    bool first = !seen;
    seen = true;
    return first;
  };
  while (!lex.at_end()) {
    std::string_view token = lex.word();
    // The first '=' splits the token, so "label=a=b" has the value "a=b". Without one, `key` is
    // the whole token; the branches test `eq` as well, which makes a bare "sup" an unknown token.
    size_t eq = token.find('=');
    std::string_view key = token.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : token.substr(eq + 1);
    if (token == "P") {
      if (!once(seen_p, token)) return false;
      item.is_protected = true;
    } else if (token == "W") {
      if (!once(seen_w, token)) return false;
      item.window_colours = true;
    } else if (eq != std::string_view::npos && key == "sup") {
      if (!once(seen_sup, key)) return false;
      if (!small_number(value, item.supform) || item.supform < 1 || item.supform > kMaxSupform) {
        why = "sup= takes a form type from 1 to 19";
        return false;
      }
    } else if (eq != std::string_view::npos && key == "width") {
      if (!once(width_given, key)) return false;
      // Zero is accepted, and width_given is what tells it from an absent width.
      if (!small_number(value, item.width) || item.width > scrfmt::kMaxWidth) {
        why = "width= takes a width from 0 to 127";
        return false;
      }
    } else if (eq != std::string_view::npos && key == "label") {
      if (!once(seen_label, key)) return false;
      if (!is_label(value)) {
        why = "label= takes printable ASCII characters without blanks or ';'";
        return false;
      }
      item.label = std::string(value);
    } else if (eq != std::string_view::npos && key == "name") {
      if (!once(seen_name, key)) return false;
      if (!is_field_name(value)) {
        why = "name= takes an identifier (letters, digits, '_'), or one with an element number "
              "(lamt[3])";
        return false;
      }
      item.name = std::string(value);
    } else {
      why = "unknown token '" + std::string(token) + "'";
      return false;
    }
  }
  return true;
}

bool check_field(const Item& item, std::string& why) {
  if (item.row < 1 || item.row > kLastRow) {
    why = "row " + std::to_string(item.row) + " outside 1-25";
    return false;
  }
  if (item.col < 1 || item.col > kLastCol) {
    why = "column " + std::to_string(item.col) + " outside 1-80";
    return false;
  }
  if (item.width > scrfmt::kMaxWidth) {
    why = "width " + std::to_string(item.width) + " above 127";
    return false;
  }
  // The last column is col + width - 1: a field of width 10 at column 71 ends on 80 and fits, one
  // of width 11 does not.
  if (item.col + item.width - 1 > kLastCol) {
    why = "field runs past column 80";
    return false;
  }
  // The short label limit holds only for fields with a form type; other labels are not measured
  // here.
  if (item.supform && static_cast<int>(item.label.size()) > scrfmt::kMaxSupportLabel) {
    why = "label '" + item.label + "' is longer than 3 characters on a field with sup=";
    return false;
  }
  return true;
}

}  // namespace de91::screenc
