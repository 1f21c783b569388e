// The federal return file writer. The text it reads, one item a line:
//
//   # a comment; blank lines are skipped too
//   description SMITH JOHN 1991   the return's description, the rest of the line
//   FORM FIELD VALUE              a value of federal form FORM (-128 ... 127), field FIELD
//   block S                       a record of kind S, I or B with the block that follows it
//
// A value is written the way priming reads that form and field (the kind of the priming tables'
// row for it): a text as its characters (surrounding double quotes are dropped, so "" is an empty
// text), a one-byte kind as one character, a state code as two characters, a count as a whole
// number in 16 bits, and every other kind as an amount in dollars with at most two decimals
// (1234.56, -20), stored in cents in 32 bits. A form and field no row names is written as text.
//
// The file: a header record "H" (the date and time fields, then the description, blank-padded
// to 25 characters, longer ones whole), then the items in their order, each run of values of
// one federal form after an "F" record naming it, and last the end record with the length and
// checksum of everything before it.
#include "tool/fedfile_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "federal/prime_tables.h"

namespace de91::tool {

const char* const kFedfileUsage =
    "Usage: de91-tool fedfile TEXT OUT.R91\n"
    "Writes a federal return file, as priming reads it, from the text file TEXT:\n"
    "  # comment                    (blank lines are skipped too)\n"
    "  description TEXT             the return's description\n"
    "  FORM FIELD VALUE             a value of federal form FORM, field FIELD\n"
    "  block S|I|B                  a record of that kind with the block that follows it\n"
    "VALUE is read by the kind priming gives FORM FIELD: a text (\"quotes\" optional), one\n"
    "character, a two-letter state code, a whole number for counts, else dollars with at most\n"
    "two decimals (1234.56). A form and field priming does not read is written as text.\n";

namespace {

constexpr int kMostBody = 256;
constexpr int kValueAt = 5;
constexpr int kDescChars = 25;
constexpr size_t kSBlock = 4778;
constexpr size_t kIBBlock = 3960;
constexpr const char* kWritten = "01/15/9210:00";  // the header's date and time fields

void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, int32_t v) {
  auto x = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out += static_cast<char>((x >> (8 * k)) & 0xFF);
}

// A record: its length (counting the two length bytes) and its body.
void record(std::string& out, const std::string& body) {
  put16(out, static_cast<int>(body.size()) + 2);
  out += body;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool whole_number(const std::string& s, long lo, long hi, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

// Dollars with at most two decimals, in cents.
bool amount(const std::string& s, int32_t& cents) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t whole = 0, part = 0;
  int digits = 0, decimals = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (s[i] - '0');
    if (whole > INT32_MAX) return false;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++decimals) {
      if (decimals == 2) return false;
      part = part * 10 + (s[i] - '0');
    }
  }
  if (i != s.size() || digits + decimals == 0) return false;
  if (decimals == 1) part *= 10;
  int64_t c = whole * 100 + part;
  if (negative) c = -c;
  if (c > INT32_MAX || c < INT32_MIN) return false;
  cents = static_cast<int32_t>(c);
  return true;
}

std::string unquoted(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The value bytes of `text` for federal form af, field i.
bool value_bytes(int af, int i, const std::string& text, std::string& v, std::string& why) {
  prime::ValueWidth w = prime::ValueWidth::text;
  prime::width_of_pair(af, i, w);
  switch (w) {
    case prime::ValueWidth::text:
      v = unquoted(text);
      return true;
    case prime::ValueWidth::one_byte:
      v = unquoted(text);
      if (v.size() == 1) return true;
      why = "needs one character";
      return false;
    case prime::ValueWidth::state_code:
      v = unquoted(text);
      if (v.size() == 2) return true;
      why = "needs a two-character state code";
      return false;
    case prime::ValueWidth::two_bytes: {
      long n = 0;
      if (!whole_number(text, INT16_MIN, INT16_MAX, n)) {
        why = "needs a whole number from -32768 to 32767";
        return false;
      }
      v.clear();
      put16(v, static_cast<int>(n));
      return true;
    }
    case prime::ValueWidth::four_bytes: {
      int32_t cents = 0;
      if (!amount(text, cents)) {
        why = "needs an amount in dollars with at most two decimals";
        return false;
      }
      v.clear();
      put32(v, cents);
      return true;
    }
  }
  return false;
}

struct Parsed {
  std::string description;
  std::string records;  // everything after the header
};

bool parse(const std::string& text, Parsed& p, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool have_form = false;
  long form_no = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::istringstream words(t);
    std::string first;
    words >> first;
    std::string rest;
    std::getline(words, rest);
    rest = trim(rest);
    if (first == "description") {
      if (static_cast<int>(rest.size()) > kMostBody - 14) return fail("description too long");
      p.description = rest;
      continue;
    }
    if (first == "block") {
      if (rest != "S" && rest != "I" && rest != "B") return fail("block needs S, I or B");
      record(p.records, rest);
      p.records.append(rest == "S" ? kSBlock : kIBBlock, '\0');
      continue;
    }
    long af = 0, fld = 0;
    std::string second;
    std::istringstream fields(t);
    fields >> first >> second;
    std::string value;
    std::getline(fields, value);
    value = trim(value);
    if (!whole_number(first, INT8_MIN, INT8_MAX, af))
      return fail("expected description, block or a federal form number (-128 to 127)");
    if (!whole_number(second, INT16_MIN, INT16_MAX, fld))
      return fail("expected a field number (-32768 to 32767)");
    std::string bytes, why;
    if (!value_bytes(static_cast<int>(af), static_cast<int>(fld), value, bytes, why))
      return fail("form " + first + " field " + second + " " + why);
    if (static_cast<int>(bytes.size()) > kMostBody - kValueAt) return fail("value too long");
    if (!have_form || af != form_no) {
      std::string f = "F";
      f += static_cast<char>(static_cast<int8_t>(af));
      record(p.records, f);
      have_form = true;
      form_no = af;
    }
    std::string body = "D";
    put16(body, static_cast<int>(fld));
    put16(body, 0);
    record(p.records, body + bytes);
  }
  return true;
}

bool read_text(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the file: " + std::strerror(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes beside the target first, so a failed write leaves nothing behind.
bool write_file(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string scratch = path + ".tmp";
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(scratch.c_str());
      error = path + ": cannot write the file";
      return false;
    }
  }
  if (std::rename(scratch.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write the file: " + std::strerror(errno);
    std::remove(scratch.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool fedfile_bytes(const std::string& text, std::string& out, std::string& error) {
  Parsed p;
  if (!parse(text, p, error)) return false;
  std::string header = "H";
  header += kWritten;
  std::string desc = p.description;
  if (static_cast<int>(desc.size()) < kDescChars) desc.resize(kDescChars, ' ');
  header += desc;
  std::string records;
  record(records, header);
  records += p.records;
  out = with_end_record(records);
  return true;
}

int fedfile_command(int argc, char** argv) {
  if (argc == 1 && std::strcmp(argv[0], "--help") == 0) {
    std::fputs(kFedfileUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs("de91-tool: fedfile takes a text file and the federal file to write\n", stderr);
    std::fputs(kFedfileUsage, stderr);
    return 1;
  }
  std::string text, bytes, error;
  if (!read_text(argv[0], text, error)) {
    std::fprintf(stderr, "de91-tool: %s\n", error.c_str());
    return 1;
  }
  if (!fedfile_bytes(text, bytes, error)) {
    std::fprintf(stderr, "de91-tool: %s: %s\n", argv[0], error.c_str());
    return 1;
  }
  if (!write_file(argv[1], bytes, error)) {
    std::fprintf(stderr, "de91-tool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace de91::tool
