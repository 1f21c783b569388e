/*
 * Turns a driver source text into the bytes of its code slots, and those slots into the text of a
 * driver file. The source is read line by line: the key and "=" are taken by the parsing loop,
 * which then hands the rest of the line to a line parser sharing the same read position. Faults go
 * to the diagnostics and cost only their own line, so one run can report several. The pool size is
 * checked once all lines are read, because it depends on the slots together.
 */
#include <cctype>
#include <string>

#include "drvc.h"
#include "print/end_marks.h"

namespace de91::drvc {

namespace {

struct NamedByte {
  std::string_view name;
  int byte;
};
// Searched from the front with an exact comparison, so the order is free but the names must be
// written in capitals.
constexpr NamedByte kControlNames[] = {
    {"NUL", 0},  {"SOH", 1},  {"STX", 2},  {"ETX", 3},  {"EOT", 4},  {"ENQ", 5},   {"ACK", 6},
    {"BEL", 7},  {"BS", 8},   {"HT", 9},   {"LF", 10},  {"VT", 11},  {"FF", 12},   {"CR", 13},
    {"SO", 14},  {"SI", 15},  {"DLE", 16}, {"DC1", 17}, {"DC2", 18}, {"DC3", 19},  {"DC4", 20},
    {"NAK", 21}, {"SYN", 22}, {"ETB", 23}, {"CAN", 24}, {"EM", 25},  {"SUB", 26},  {"ESC", 27},
    {"FS", 28},  {"GS", 29},  {"RS", 30},  {"US", 31},  {"SP", 32},  {"DEL", 127},
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// Works on one line only. It keeps a view of the text and references to the file name and
// diagnostics, so all of these must outlive it.
class LineParser {
 public:
  LineParser(const std::string& file, int line, std::string_view text, Diagnostics& diag)
      : file_(file), line_(line), text_(text), diag_(diag) {}

  // The parsing loop moves this directly while it reads the key and "=", so codes() starts just
  // after the "=".
  size_t pos_ = 0;  // the next character of the line

  // The code's bytes after the "=", or false after reporting the fault.
  bool codes(std::string& out) {
    // Pieces are joined in the order written: ESC "E" 7 gives the bytes 27, 69, 7. Nothing after
    // the "=" is accepted too and gives an empty code.
    for (;;) {
      while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
      // A # inside quotes never gets here, because quoted() moves past the closing quote.
      if (pos_ >= text_.size() || text_[pos_] == '#') return true;
      char c = text_[pos_];
      if (c == '"') {
        if (!quoted(out)) return false;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        if (!number(out)) return false;
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        if (!name(out)) return false;
      } else {
        return fail(std::string("unexpected '") + c +
                    "': expected a name, a number or a quoted text");
      }
    }
  }

  bool fail(const std::string& message) {
    diag_.error(file_, line_, message);
    return false;
  }

 private:
  // Numbers and names both pass through here, so a refused byte gets the same reason however it
  // was written.
  bool add(std::string& out, int byte, const std::string& shown) {
    if (const char* why = unusable_byte(byte)) return fail(shown + ": " + why);
    out.push_back(static_cast<char>(byte));
    return true;
  }

  bool quoted(std::string& out) {
    size_t start = ++pos_;
    size_t end = text_.find('"', start);
    if (end == std::string_view::npos) return fail("text without a closing quote");
    if (end == start) return fail("empty quoted text");
    // These bytes need no add(): the range test shuts out control bytes, and a double quote cannot
    // occur before the first closing one.
    for (size_t i = start; i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(text_[i]);
      if (c < 32 || c > 126)
        return fail("only printable ASCII may stand in quotes; write other bytes as numbers");
      out.push_back(static_cast<char>(c));
    }
    pos_ = end + 1;
    return true;
  }

  // Takes the whole run of letters and digits before judging it, so 27ESC is one bad number and
  // not 27 followed by ESC.
  bool number(std::string& out) {
    size_t start = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string digits(text_.substr(start, pos_ - start));
    for (char d : digits)
      if (!std::isdigit(static_cast<unsigned char>(d))) return fail("bad number " + digits);
    // The length test comes first so that std::stoi sees at most three digits and cannot overflow.
    // It also refuses 0027, though its value would fit.
    if (digits.size() > 3 || std::stoi(digits) > 255)
      return fail("byte " + digits + " is out of range 1 to 255");
    // 0 passes the range test above and is refused in add(), which gives the more exact reason.
    return add(out, std::stoi(digits), "byte " + digits);
  }

  bool name(std::string& out) {
    size_t start = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string word(text_.substr(start, pos_ - start));
    int byte = control_name(word);
    // Only a negative result means unknown; NUL is a known name with value 0 and is turned down by
    // add().
    if (byte < 0) return fail("unknown name " + word + " (control names such as ESC, SI, DC2)");
    return add(out, byte, word);
  }

  const std::string& file_;
  int line_;
  std::string_view text_;
  Diagnostics& diag_;
};

}  // namespace

// Returns the reason a byte is refused, or nullptr when it can be used.
const char* unusable_byte(int byte) {
  switch (byte) {
    case 0:
      return "byte 0 cannot be in a code (a zero ends it)";
    case 10:
      return "a line feed cannot be in a code (it ends the driver line)";
    case 13:
      return "a carriage return cannot be in a code (the program drops it)";
    case 26:
      return "byte 26 cannot be in a code (it ends the driver file)";
    case 34:
      return "a double quote cannot be in a code (it ends the value)";
    default:
      return byte < 0 || byte > 255 ? "out of range 1 to 255" : nullptr;
  }
}

int control_name(std::string_view name) {
  for (const NamedByte& n : kControlNames)
    if (n.name == name) return n.byte;
  return -1;
}

// A result comes back even after errors, with the faulty lines left out, so only the diagnostics
// tell whether it is complete.
DriverSource parse_driver_source(const std::string& file, std::string_view content,
                                 Diagnostics& diag) {
  DriverSource src;
  int line_no = 0;
  size_t at = 0;
  while (at < content.size()) {
    size_t nl = content.find('\n', at);
    std::string_view line =
        content.substr(at, nl == std::string_view::npos ? content.npos : nl - at);
    // A last line without a newline is still parsed, and a final newline does not start another
    // line.
    at = nl == std::string_view::npos ? content.size() : nl + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LineParser p(file, line_no, line, diag);
    size_t& pos = p.pos_;
    while (pos < line.size() && blank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] == '#') continue;
    char key = line[pos++];
    // The key must stand alone: "A=" and "A =" pass, "AB=" and "A1=" do not.
    if (key < 'A' || key > 'O' ||
        (pos < line.size() && std::isalnum(static_cast<unsigned char>(line[pos])))) {
      p.fail("expected a code key A to O");
      continue;
    }
    while (pos < line.size() && blank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '=') {
      p.fail(std::string("expected '=' after the key ") + key);
      continue;
    }
    ++pos;
    Code& code = src.codes[key - 'A'];
    // Lines count from 1, so 0 marks a slot not yet set. A line whose codes fail leaves it at 0,
    // and a later line may still set that key.
    if (code.line != 0) {
      p.fail(std::string("code ") + key + " is set twice (first on line " +
             std::to_string(code.line) + ")");
      continue;
    }
    // Collected apart from the slot, so a line that fails halfway leaves no partial code behind.
    std::string bytes;
    if (!p.codes(bytes)) continue;
    code.bytes = bytes;
    code.line = line_no;
  }
  int used = 0;
  int last_line = line_no > 0 ? line_no : 1;
  for (int i = 0; i < kSlots; ++i) {
    const Code& c = src.codes[i];
    // Unset slots are counted as well. The running total names the first slot that no longer fits,
    // and the loop stops there to report the overflow once.
    used += stored_bytes(c.bytes.size());
    if (used > kPoolBytes) {
      diag.error(file, c.line != 0 ? c.line : last_line,
                 std::string("the codes overflow the ") + std::to_string(kPoolBytes) +
                     "-byte pool at code " + static_cast<char>('A' + i) + " (" +
                     std::to_string(used) +
                     " bytes; each code takes its bytes and a zero, at least " +
                     std::to_string(kMinStoredBytes) + ")");
      break;
    }
  }
  return src;
}

// Writes every slot in key order, an unset one as an empty pair of quotes. Bytes go out raw with
// no escaping, which relies on parsing having refused those that would end a value, a line or the
// file.
std::string driver_file_text(const DriverSource& src) {
  std::string out;
  for (int i = 0; i < kSlots; ++i) {
    out.push_back(static_cast<char>('A' + i));
    out += "=\"" + src.codes[i].bytes + "\"\r\n";
  }
  return endmark::with_driver_end(out);
}

}  // namespace de91::drvc
