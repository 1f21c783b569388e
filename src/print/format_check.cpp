// A print format file checked before a byte of it is played: its end mark must match the bytes
// before it, and every command of the section to be played must find its operands there.
#include <cstdio>
#include <cstring>

#include "print/end_marks.h"
#include "print/format_language.h"
#include "print/print.h"
#include "screen/screen.h"

namespace de91 {

namespace {

// The bytes before the mark, read once, each added to the checksum.
class Content {
 public:
  Content(FILE* f, long n) : f_(f), left_(n) {}

  int get() {
    if (left_ <= 0) return EOF;
    int c = std::fgetc(f_);
    if (c == EOF) {
      left_ = 0;
      failed_ = true;
      return EOF;
    }
    --left_;
    sum_ = checksum_add(sum_, static_cast<uint8_t>(c));
    return c;
  }

  // Reads the rest; false when the file gave fewer bytes than it should.
  bool finish(uint32_t& sum) {
    while (get() != EOF) {
    }
    sum = sum_;
    return !failed_;
  }

 private:
  FILE* f_;
  long left_;
  uint32_t sum_ = kChecksumStart;
  bool failed_ = false;
};

// A name after command 227 or 244: ended by "*" within the shared buffer `field`, as the
// interpreter reads it.
bool name_ends(Content& in) {
  for (size_t n = 0;; ++n) {
    int c = in.get();
    if (c == EOF) return false;
    if (c == format::kNameEnd) return true;
    if (n + 1 >= sizeof field) return false;
  }
}

// Reads the items as the interpreter does, from section mark `from` on.
bool commands_whole(Content& in, char played, char from) {
  char section = from;
  int c = in.get();
  while (c != EOF) {
    if (c == '/') {
      int x = in.get();
      if (x == '/') {
        int mark = in.get();
        if (mark == EOF) return true;
        section = static_cast<char>(mark);
        c = in.get();
        continue;
      }
      c = x;
      continue;
    }
    if (section == played && c >= format::kFirstCommand) {
      if (format::takes_name(c)) {
        if (!name_ends(in)) return false;
      } else {
        for (int k = format::operand_bytes(c); k > 0; --k)
          if (in.get() == EOF) return false;
      }
    }
    c = in.get();
  }
  return true;
}

}  // namespace

long format_content(FILE* f, char played, char from) {
  using namespace endmark;
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  const long n = size - static_cast<long>(kFormatBytes);
  unsigned char mark[kFormatBytes];
  if (n < 0 || std::fseek(f, n, SEEK_SET) != 0 ||
      std::fread(mark, 1, sizeof mark, f) != sizeof mark)
    return -1;
  if (std::memcmp(mark, kFormatTag, sizeof kFormatTag) != 0 ||
      get32(mark + sizeof kFormatTag) != static_cast<uint32_t>(n) ||
      std::fseek(f, 0, SEEK_SET) != 0)
    return -1;
  Content in(f, n);
  const bool whole = commands_whole(in, played, from);
  uint32_t sum = 0;
  if (!in.finish(sum) || !whole || sum != get32(mark + sizeof kFormatTag + 4) ||
      std::fseek(f, 0, SEEK_SET) != 0)
    return -1;
  return n;
}

}  // namespace de91
