/*
 * Compiles the forms list, one form type per line, into two byte images: the text list `maforms`
 * and `de91`, an offset table followed by the screen records. The lines are split at '|', checked
 * part by part and, where a screen source is named, compiled through the parser and write_record.
 * Errors in the list clear `ok`, and the images are then left unbuilt. Errors inside a screen
 * source go only to `diag`, so callers must ask `diag` before they use the result.
 */
#include <filesystem>

#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

constexpr size_t kParts = 6;  // type | name | long description | worksheet | maxcopy | screen
constexpr int kMaxCopy = 255;

std::string_view trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool decimal(std::string_view s, int& v) {
  if (s.empty() || s.size() > 6) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// A name or description as the list file stores it: CP437, no comma.
bool list_text(std::string_view utf8, const char* what, std::string& out, std::string& why) {
  std::u32string chars;
  out.clear();
  if (!decode_utf8(utf8, chars)) {
    why = std::string(what) + ": malformed UTF-8";
    return false;
  }
  for (char32_t u : chars) {
    // The comma is caught before plain_char because it separates the fields of the output, where
    // it would shift the rest of the line. A negative code means the character has no place in the
    // list, and `why` then gets the name of the part in front.
    int b = u == ',' ? -1 : plain_char(u, why);
    if (b < 0) {
      if (u == ',') why = "a comma would end the field in the forms list file";
      why = std::string(what) + ": " + why;
      return false;
    }
    out += static_cast<char>(b);
  }
  if (out.empty()) {
    why = std::string(what) + " is empty";
    return false;
  }
  return true;
}

// Stores the low byte first: 0x1234 becomes 34 12 00 00. The four bytes at `at` must already
// exist, since nothing is appended.
void put_le32(std::string& out, size_t at, uint32_t v) {
  for (int b = 0; b < 4; ++b)
    out[at + static_cast<size_t>(b)] = static_cast<char>(v >> (8 * b) & 0xFF);
}

}  // namespace

FormsList compile_forms_list(const std::string& file, std::string_view content, Diagnostics& diag) {
  FormsList list;
  list.file = file;
  // Screen sources are named relative to the folder of the list, not to the working directory.
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  int names = 0, descs = 0, number = 0;
  bool ok = true;
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark
  for (size_t from = 0; from < content.size();) {
    size_t end = content.find('\n', from);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(from, end - from);
    from = end + 1;
    // Counted before blank lines and '#' comments are skipped, so messages carry the true line
    // number.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#' || trim(line).empty()) continue;
    auto fail = [&](const std::string& message) {
      diag.error(file, number, message);
      ok = false;
    };
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
      size_t bar = line.find('|', at);
      // With no further bar, substr gets npos and takes the rest of the line. An empty last part
      // is still pushed, which lets a form without a screen end in a bare '|'.
      parts.push_back(trim(line.substr(at, bar == std::string_view::npos ? bar : bar - at)));
      if (bar == std::string_view::npos) break;
      at = bar + 1;
    }
    if (parts.size() != kParts) {
      fail("expected 'type | name | long description | worksheet | maxcopy | screen source'");
      continue;
    }
    FormType t;
    t.line = number;
    int type = 0;
    int expected = static_cast<int>(list.types.size());
    // Types are numbered from 0 without gaps: after types 0 and 1 have been stored, the next line
    // must start with 2. This lets the position in list.types stand for the type number.
    if (!decimal(parts[0], type) || type != expected) {
      fail("type " + std::string(parts[0]) + " out of order: type " + std::to_string(expected) +
           " comes next");
      continue;
    }
    if (type >= scrfmt::kFormsLines) {
      fail("more than 20 form types");
      continue;
    }
    std::string why;
    if (!list_text(parts[1], "name", t.name, why) ||
        !list_text(parts[2], "long description", t.longdesc, why)) {
      fail(why);
      continue;
    }
    if (parts[3].size() != 1 || parts[3][0] == ',' || parts[3][0] < '!' || parts[3][0] > '~') {
      fail("the worksheet field is one printable ASCII character other than a comma");
      continue;
    }
    t.worksheet = parts[3][0];
    if (!decimal(parts[4], t.maxcopy) || t.maxcopy < 1 || t.maxcopy > kMaxCopy) {
      fail("maxcopy is a number from 1 to 255");
      continue;
    }
    // Each text takes one byte beyond its length in its pool. Going over the limit is reported
    // without leaving the line, so the type is still stored and the numbering of the next lines
    // holds.
    names += static_cast<int>(t.name.size()) + 1;
    descs += static_cast<int>(t.longdesc.size()) + 1;
    if (names > scrfmt::kNamePool) fail("names need more than the 350 bytes of the name pool");
    if (descs > scrfmt::kDescPool)
      fail("long descriptions need more than the 750 bytes of the description pool");
    if (!parts[5].empty()) {
      if (type == 0) {
        fail("type 0, the system form, takes its screens from the system screen files");
        continue;
      }
      t.screen_file = (folder / std::string(parts[5])).string();
      std::string source;
      if (!read_file(t.screen_file, source)) {
        fail("cannot read screen source " + t.screen_file);
        continue;
      }
      t.record =
          write_record(parse_screen_source(t.screen_file, source, diag), PoolKind::form, diag);
      t.has_screen = true;
      check_binding(file, type, t, diag);
    }
    list.types.push_back(t);
  }
  // The `ok` test avoids a second message when the list is empty because its lines were rejected.
  if (list.types.empty() && ok) {
    diag.error(file, number < 1 ? 1 : number, "no form type");
    ok = false;
  }
  if (!ok) return list;

  // The table is laid down first, filled with zeros. An entry left at zero means the type has no
  // screen, which cannot be confused with a record, as records start behind the table.
  list.de91.assign(4 * scrfmt::kOffsets, '\0');
  for (size_t k = 0; k < list.types.size(); ++k) {
    const FormType& t = list.types[k];
    list.maforms +=
        t.name + "," + t.longdesc + "," + t.worksheet + "," + std::to_string(t.maxcopy) + ",\n";
    if (k == 0 || !t.has_screen) continue;
    // Type k owns slot k - 1, because type 0 has no record here. The offset is the size of the
    // image before the record is appended, so this line must come first.
    put_le32(list.de91, 4 * (k - 1), static_cast<uint32_t>(list.de91.size()));
    list.de91 += t.record.bytes;
  }
  return list;
}

}  // namespace de91::screenc
