/*
 * Encodes a CP437 text into its stored bytes. encode_text gathers ordinary characters in a buffer
 * and writes long runs and escaped command characters as repeats. The buffer is packed into
 * dictionary codes before each repeat, so order is kept and no word spans one.
 */
#include <cstring>

#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

constexpr int kMinRun = 4;         // shorter runs cost no more written out
constexpr size_t kMaxCount = 254;  // a count of 255 would read as the item end
constexpr uint8_t kLiteral = 1;    // a repeat of one: how '<' and '@' stand for themselves

void pack(std::string_view plain, bool use_words, std::string& out) {
  for (size_t i = 0; i < plain.size();) {
    size_t len = 0;
    int code = use_words ? dictionary_match(plain, i, len) : 0;
    if (code) {
      out += static_cast<char>(code);
      i += len;
    } else {
      out += plain[i++];
    }
  }
}

void put_repeat(std::string& out, size_t count, char c) {
  out += static_cast<char>(scrfmt::kRepeatCmd);
  out += static_cast<char>(count);
  out += c;
}

}  // namespace

int dictionary_match(std::string_view text, size_t at, size_t& length) {
  int best = 0;
  length = 0;
  for (int code = scrfmt::kDictFirst; code <= scrfmt::kDictLast; ++code) {
    const char* word = scrfmt::kDictionary[code - scrfmt::kDictFirst];
    if (!word) continue;
    size_t n = std::strlen(word);
    // The strict comparison gives equal lengths to the lowest code and keeps an empty word from
    // matching. `at` must not lie beyond the end of the text.
    if (n > length && text.substr(at, n) == word) {
      best = code;
      length = n;
    }
  }
  return best;
}

std::string encode_text(std::string_view cp437, const TextOptions& options) {
  std::string out, plain;
  auto flush = [&] {
    pack(plain, options.pack, out);
    plain.clear();
  };
  size_t i = 0;
  // Written at once, so neither a run nor a word can absorb it: "AAAAA" becomes 'A' and then a
  // repeat of four.
  if (options.keep_first && !cp437.empty()) {
    char c = cp437[0];
    if (static_cast<uint8_t>(c) == scrfmt::kRepeatCmd ||
        (options.first_item && static_cast<uint8_t>(c) == scrfmt::kWindowCmd)) {
      put_repeat(out, kLiteral, c);
    } else {
      out += c;
    }
    i = 1;
  }
  while (i < cp437.size()) {
    char c = cp437[i];
    size_t run = 1;
    while (i + run < cp437.size() && cp437[i + run] == c) ++run;
    if (options.repeats && run >= kMinRun) {
      flush();
      // A run of 300 is written as repeats of 254 and 46.
      for (size_t left = run; left > 0;) {
        size_t n = left > kMaxCount ? kMaxCount : left;
        put_repeat(out, n, c);
        left -= n;
      }
      i += run;
      continue;
    }
    uint8_t b = static_cast<uint8_t>(c);
    // Runs too short for a repeat are escaped one character at a time.
    if (b == scrfmt::kRepeatCmd || (options.first_item && b == scrfmt::kWindowCmd)) {
      flush();
      put_repeat(out, kLiteral, c);
    } else {
      plain += c;
    }
    ++i;
  }
  flush();
  return out;
}

}  // namespace de91::screenc
