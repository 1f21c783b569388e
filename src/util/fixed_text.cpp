// Operations on fixed-width, blank-padded field texts; the width is the text's length.
#include <cctype>
#include <cstring>

#include "util/util.h"

namespace de91 {

namespace {

int length(const char* text) { return static_cast<int>(std::strlen(text)); }

void put_blanks(char* at, int n) { std::memset(at, ' ', static_cast<size_t>(n)); }

}  // namespace

// A null src gives an empty text; a longer one is cut to size - 1 characters, and the last byte is
// always the terminator.
void copy_field(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  std::strncpy(dst, src ? src : "", size - 1);
  dst[size - 1] = '\0';
}

// "12  " has width 4 and its last non-blank at 1, so the gap is 2 and the result "  12". Blank,
// empty or already flush texts stay as they are.
void right_jfy(char* text) {
  int width = length(text);
  int last = width - 1;
  while (last >= 0 && text[last] == ' ') --last;
  if (last < 0 || last == width - 1) return;
  int gap = width - 1 - last;
  std::memmove(text + gap, text, static_cast<size_t>(last + 1));
  put_blanks(text, gap);
}

// Only leading blanks may be given up: with fewer than n the text is unchanged and -1 returned. "
// 12" shifted by 1 becomes " 12 ".
int shiftl(char* text, int n) {
  if (n < 0) return -1;
  int width = length(text);
  int lead = 0;
  while (lead < width && text[lead] == ' ') ++lead;
  if (lead < n) return -1;
  std::memmove(text + lead - n, text + lead, static_cast<size_t>(width - lead));
  put_blanks(text + width - n, n);
  return 0;
}

// Unlike shiftl, this drops the last n characters whatever they are: "1234" shifted by 1 becomes "
// 123".
int shiftr(char* text, int n) {
  int width = length(text);
  if (n < 0 || n >= width) return -1;
  std::memmove(text + n, text, static_cast<size_t>(width - n));
  put_blanks(text, n);
  return 0;
}

int blanks(const char* text) {
  int count = 0;
  for (; *text != '\0'; ++text) {
    if (*text == ' ') ++count;
  }
  return count;
}

// buf needs n + 1 bytes for the terminator.
void fill(char* buf, int ch, int n) {
  if (n < 0) n = 0;
  std::memset(buf, static_cast<unsigned char>(ch), static_cast<size_t>(n));
  buf[n] = '\0';
}

// A start equal to the length is allowed and finds nothing.
int loc_char(const char* text, int start, int ch) {
  if (start < 0 || start > length(text)) return -1;
  auto wanted = static_cast<unsigned char>(ch);
  for (int i = start; text[i] != '\0'; ++i) {
    if (static_cast<unsigned char>(text[i]) == wanted) return i;
  }
  return -1;
}

// dst needs room for n + 1 bytes.
void new_str(char* dst, const char* src, int n) {
  int i = 0;
  for (; i < n && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
}

void shrink(char* text) {
  int end = length(text);
  while (end > 0 && text[end - 1] == ' ') --end;
  text[end] = '\0';
}

// Works in place because `out` never gets ahead of `in`; inner blanks go too.
void compress(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (*in != ' ') *out++ = *in;
  }
  *out = '\0';
}

void upper_str(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

bool same_text(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  // At least one text has ended here, so equality means both have.
  return *a == *b;
}

}  // namespace de91
