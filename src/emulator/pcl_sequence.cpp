/*
 * Splits one PCL escape sequence out of a byte string in a single forward scan. The result starts
 * as malformed and gets a good kind only on success, so a failing return just sets the length and
 * leaves no parameters. `at` must lie inside the bytes; the length is then at least 1 and a caller
 * can go on right after it.
 */
#include "emulator/pcl_sequence.h"

#include <algorithm>

namespace de91::emulator {

namespace {

constexpr int64_t kLargestWhole = 32767;
constexpr int kFractionDigits = 4;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_parameterized(uint8_t c) { return c >= 0x21 && c <= 0x2F; }
bool is_group(uint8_t c) { return c >= 0x60 && c <= 0x7E; }
bool is_final(uint8_t c) { return c >= 0x30 && c <= 0x7E; }
bool ends_sequence(uint8_t c) { return c >= 0x40 && c <= 0x5E; }
bool is_parameter(uint8_t c) { return ends_sequence(c) || is_group(c); }

}  // namespace

void read_pcl_sequence(std::string_view bytes, size_t at, PclSequence& out) {
  out.kind = PclSequence::Kind::malformed;
  out.final = out.parameterized = out.group = 0;
  out.parameters.clear();
  const size_t n = bytes.size();
  auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  size_t i = at + 1;
  if (i >= n) {
    out.length = n - at;
    return;
  }
  if (!is_parameterized(byte(i))) {
    if (is_final(byte(i))) {
      out.kind = PclSequence::Kind::two_character;
      out.final = static_cast<char>(byte(i));
      out.length = 2;
    } else {
      out.length = 1;
    }
    return;
  }
  out.parameterized = static_cast<char>(byte(i++));
  if (i < n && is_group(byte(i))) out.group = static_cast<char>(byte(i++));
  for (;;) {
    PclParameter p;
    bool negative = false;
    if (i < n && (byte(i) == '+' || byte(i) == '-')) {
      p.signed_ = true;
      negative = byte(i++) == '-';
    }
    int64_t whole = 0, fraction = 0;
    // Held at each digit, so a long run cannot overflow: 99999 goes 9, 99, 999, 9999, 32767.
    for (; i < n && is_digit(byte(i)); ++i)
      whole = std::min(kLargestWhole, whole * 10 + (byte(i) - '0'));
    if (i < n && byte(i) == '.') {
      int digits = 0;
      for (++i; i < n && is_digit(byte(i)); ++i) {
        if (digits < kFractionDigits) fraction = fraction * 10 + (byte(i) - '0'), ++digits;
      }
      // Scales a short fraction to ten-thousandths: .5 reads 5, then becomes 5000.
      for (; digits < kFractionDigits; ++digits) fraction *= 10;
    }
    p.value = (whole * 10000 + fraction) * (negative ? -1 : 1);
    // The byte that does not belong is left uncounted: ESC & a 1 and a line feed give length 4.
    if (i >= n || !is_parameter(byte(i))) {
      out.length = i - at;
      out.parameters.clear();
      return;
    }
    const uint8_t letter = byte(i++);
    p.letter = static_cast<char>(ends_sequence(letter) ? letter : letter - 0x20);
    if (p.letter == 'W') {
      // A negative count means no data, and a fraction is dropped.
      const size_t length = static_cast<size_t>(std::max<int64_t>(0, p.whole()));
      // Compared with what is left, not by adding to i, so a large count cannot run past the end.
      if (length > n - i) {
        out.length = n - at;
        out.parameters.clear();
        return;
      }
      p.data = bytes.substr(i, length);
      i += length;
    }
    out.parameters.push_back(p);
    // W ends the sequence in lower case too, once its data is taken.
    if (ends_sequence(letter) || p.letter == 'W') break;
  }
  out.kind = PclSequence::Kind::parameterized;
  out.length = i - at;
}

}  // namespace de91::emulator
