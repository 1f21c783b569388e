// Statements of a print-format source line as words, texts and characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace de91::p91asm {

struct Token {
  enum Kind { word, text, character } kind = word;
  std::string value;  // a text's or character's source between its quotes, escapes kept
};

// A decimal number of at most four digits.
bool is_number(const std::string& s);
// Words, "texts" and 'characters' up to a "#" comment; false with the reason in `why`.
bool tokenize(std::string_view text, std::vector<Token>& tokens, std::string& why);

}  // namespace de91::p91asm
