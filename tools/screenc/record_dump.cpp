/*
 * Reads compiled records back and lists them as text, the counterpart of write_record. dump_record
 * walks one record byte by byte with a single cursor that its small lambdas move on; a page
 * marker, the end mark or a row number at the start of an item decides what follows.
 * dump_forms_file reads the offset table and calls dump_record for the types that have a screen.
 * Both append to `out` and return false on a fault, leaving what was listed up to then.
 */
#include <cstdio>

#include "platform/platform.h"
#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

// For short formats with int arguments only; unused ones are ignored. Results are cut at 95
// characters, so texts and labels of free length are appended outside it.
std::string format(const char* fmt, int a, int b = 0, int c = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

std::string shown(uint8_t c) {
  return platform::cp437_to_utf8(std::string(1, static_cast<char>(c)));
}

// The text with its commands made visible.
std::string readable(const std::string& text, bool first_item) {
  std::string out;
  size_t i = 0;
  // The window command can stand only at the start of a page's first text. Its four numbers are
  // two characters each, at 2, 5, 8 and 11, with one character between them.
  if (first_item && text.size() >= scrfmt::kWindowCmdLen &&
      static_cast<uint8_t>(text[0]) == scrfmt::kWindowCmd) {
    out = "[window " + text.substr(2, 2) + "," + text.substr(5, 2) + "," + text.substr(8, 2) + "," +
          text.substr(11, 2) + "]";
    i = scrfmt::kWindowCmdLen;
  }
  for (; i < text.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    // A repeat is three bytes: command, count, character. Count 10 and '-' show as "<10 x ->". If
    // fewer than two bytes follow, the command byte is not treated as a repeat, which keeps the
    // reads inside the text.
    if (c == scrfmt::kRepeatCmd && i + 2 < text.size()) {
      out += "<" + std::to_string(static_cast<uint8_t>(text[i + 1])) + " x " +
             shown(static_cast<uint8_t>(text[i + 2])) + ">";
      i += 2;
    } else if (scrfmt::is_dictionary_code(c)) {
      out += std::string("{") + scrfmt::kDictionary[c - scrfmt::kDictFirst] + "}";
    } else {
      out += shown(c);
    }
  }
  return out;
}

}  // namespace

bool dump_record(const std::string& bytes, size_t offset, const std::vector<std::string>& names,
                 std::string& out) {
  out += "record at offset " + std::to_string(offset) + "\n";
  if (offset >= bytes.size()) {
    out += "  offset past the end of the file\n";
    return false;
  }
  size_t at = offset;
  // Reads one byte as 0 to 255 and moves on; at the end of the data it returns false and leaves
  // `v` as it was.
  auto next = [&](int& v) {
    if (at >= bytes.size()) return false;
    v = static_cast<uint8_t>(bytes[at++]);
    return true;
  };
  // Takes bytes up to the item terminator and steps over it. Running out of data before the
  // terminator is a failure.
  auto text_to_end = [&](std::string& s) {
    s.clear();
    while (at < bytes.size() && static_cast<uint8_t>(bytes[at]) != scrfmt::kItemEnd)
      s += bytes[at++];
    if (at >= bytes.size()) return false;
    ++at;
    return true;
  };
  int fields = 0, texts = 0, pool = 0, labels = 0, last_page = -1;
  bool ok = true, first_text = false;
  for (;;) {
    int c = 0;
    if (!next(c)) {
      out += "end of file without '~'\n";
      break;
    }
    if (c == scrfmt::kRecordEnd) {
      out += "end of record at offset " + std::to_string(at - 1) + "\n";
      break;
    }
    if (c == scrfmt::kPageMark) {
      int p = 0;
      if (!next(p)) {
        out += "  the file ends inside a page marker\n";
        return false;
      }
      // The first page may be 0 or 1, and each later one must be one higher. After 1, 2, 4 the 4
      // is reported, but `last_page` follows it, so a 5 next is in order again.
      if (last_page < 0 ? p > 1 : p != last_page + 1) {
        out += format("  page %d out of order\n", p);
        ok = false;
      }
      last_page = p;
      // Set afresh for each page, since each page may open with its own window command.
      first_text = true;
      out += format("page %d\n", p);
      continue;
    }
    int row = c, col = 0, type = 0;
    if (!next(col) || !next(type)) {
      out += "  the file ends inside an item\n";
      return false;
    }
    // The type byte holds two values: the low half is the kind of item, the high half the text
    // class or, for a field, the window colour mark. 0x2B gives kind 11 and high 2.
    int kind = type & 0x0F, high = type >> 4;
    if (kind == scrfmt::kKindText || kind == scrfmt::kKindChoice) {
      std::string text;
      if (!text_to_end(text)) {
        out += "  the file ends inside a text\n";
        return false;
      }
      out += format(kind == scrfmt::kKindChoice ? "  choice t%-3d row %2d col %2d"
                                                : "  text   t%-3d row %2d col %2d",
                    texts, row, col);
      out += format(" class %d  \"", high) + readable(text, first_text) + "\"\n";
      first_text = false;
      // The terminator counts too, as in write_record, so the totals can be held against the pool
      // sizes.
      pool += static_cast<int>(text.size()) + 1;
      ++texts;
      continue;
    }
    int len = 0, sup = 0;
    if (!next(len) || !next(sup)) {
      out += "  the file ends inside a field\n";
      return false;
    }
    std::string label;
    bool has_label = false;
    // A terminator right after the length means neither form type nor label. Otherwise `sup` is
    // the form type, and it may be 0 just to carry a label.
    if (sup != scrfmt::kItemEnd) {
      if (at >= bytes.size()) {
        out += "  the file ends inside a field\n";
        return false;
      }
      // Looks at the byte without consuming it, so an empty label is told apart before text_to_end
      // steps over the terminator.
      has_label = static_cast<uint8_t>(bytes[at]) != scrfmt::kItemEnd;
      if (!text_to_end(label)) {
        out += "  the file ends inside a label\n";
        return false;
      }
    }
    out += format("  field  f%-3d row %2d col %2d", fields, row, col);
    out += std::string("  ") + (kind <= 9 ? scrfmt::kTypeLetters[kind] : 'A');
    // The low seven bits are the width and the flag for protection sits above them: 0x8A gives
    // width 10.
    out += format(" width %d", len & 0x7F);
    if (high == scrfmt::kWindowNibble) out += " window";
    if (len & scrfmt::kProtectedLength) out += " protected";
    if (sup != scrfmt::kItemEnd && sup != 0) out += format(" sup %d", sup);
    if (has_label) {
      out += " label \"" + label + "\"";
      labels += static_cast<int>(label.size()) + 1;
    }
    // Names go by field order over the whole record. The list may be shorter than the fields or
    // empty, as it is for files compiled earlier.
    if (static_cast<size_t>(fields) < names.size() && !names[static_cast<size_t>(fields)].empty())
      out += " name " + names[static_cast<size_t>(fields)];
    out += "\n";
    ++fields;
  }
  out += format("fields %d, text items %d, ", fields, texts) +
         format("text bytes %d, label bytes %d\n", pool, labels);
  return ok;
}

bool dump_forms_file(const std::string& bytes, const std::vector<std::vector<std::string>>& names,
                     std::string& out) {
  // Guards the table reads below, which index `bytes` without further checks.
  if (bytes.size() < 4 * static_cast<size_t>(scrfmt::kOffsets)) {
    out += "shorter than its offset table\n";
    return false;
  }
  uint32_t offsets[scrfmt::kOffsets];
  for (int k = 0; k < scrfmt::kOffsets; ++k) {
    uint32_t v = 0;
    // The low byte is stored first, so reading runs from the fourth byte down: 34 12 00 00 gives
    // 0x1234.
    for (int b = 3; b >= 0; --b)
      v = v << 8 | static_cast<uint8_t>(bytes[static_cast<size_t>(4 * k + b)]);
    offsets[k] = v;
  }
  out += "offsets\n";
  for (int k = 1; k < scrfmt::kOffsets; ++k)
    out += format("  type %2d: %d\n", k, static_cast<int>(offsets[k - 1]));
  out += format("  unused: %d\n", static_cast<int>(offsets[scrfmt::kOffsets - 1]));
  bool ok = true;
  // Gives `n` something lasting to refer to when a type has no names.
  static const std::vector<std::string> none;
  for (int k = 1; k < scrfmt::kOffsets; ++k) {
    // Zero marks a type without a screen; a real record lies behind the table.
    if (offsets[k - 1] == 0) continue;
    out += format("type %d: ", k);
    const auto& n = static_cast<size_t>(k) < names.size() ? names[static_cast<size_t>(k)] : none;
    // The call stands before `&& ok` so that a fault in one record does not keep the later ones
    // from being listed.
    ok = dump_record(bytes, offsets[k - 1], n, out) && ok;
  }
  return ok;
}

}  // namespace de91::screenc
