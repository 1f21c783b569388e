/*
 * Turns a one-byte code from screen text into its dictionary word, or into the character itself
 * when the code has no word.
 */
#include <cstring>

#include "screen/screen.h"
#include "screen/screen_format.h"

namespace de91 {

const char* dictionary_word(int code) {
  // The range test comes first because the cast would wrap a larger code, such as 256 + n, onto n.
  if (code < 0 || code > 255 || !scrfmt::is_dictionary_code(static_cast<uint8_t>(code))) return nullptr;
  return scrfmt::kDictionary[code - scrfmt::kDictFirst];
}

void expand_str(int code) {
  const char* word = dictionary_word(code);
  if (word) {
    std::strcpy(taxval, word);
    return;
  }
  taxval[0] = static_cast<char>(code);
  taxval[1] = '\0';
}

}  // namespace de91
