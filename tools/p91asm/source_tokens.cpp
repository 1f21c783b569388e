// Source lines into their words, quoted texts and quoted characters.
#include <cctype>

#include "source_tokens.h"

namespace de91::p91asm {

namespace {

// The characters between quotes up to the unescaped closing `quote`, from text[i] after the
// opening one; false when it is missing.
bool quoted(std::string_view text, size_t& i, char quote, std::string& out) {
  out.clear();
  while (i < text.size()) {
    char c = text[i++];
    if (c == quote) return true;
    out += c;
    if (c == '\\' && i < text.size()) out += text[i++];
  }
  return false;
}

}  // namespace

bool is_number(const std::string& s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool tokenize(std::string_view text, std::vector<Token>& tokens, std::string& why) {
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"' || c == '\'') {
      Token t;
      t.kind = c == '"' ? Token::text : Token::character;
      ++i;
      if (!quoted(text, i, c, t.value)) {
        why = std::string("missing closing ") + c;
        return false;
      }
      tokens.push_back(t);
    } else {
      Token t;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '#' &&
             text[i] != '"' && text[i] != '\'')
        t.value += text[i++];
      tokens.push_back(t);
    }
  }
  return true;
}

}  // namespace de91::p91asm
