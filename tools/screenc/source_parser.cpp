/*
 * Reads a screen source line by line into pages of items. Keyword lines add a page, window, item
 * or field directly. A numbered drawing line instead waits in pending_ so that a style line for
 * the same row can follow, and flush then cuts it into text, choice and field items. The handlers
 * that add pages or items flush first, which keeps items in source order and on the page they were
 * drawn on. A fault goes to the diagnostics with its line and parsing continues, so one run can
 * report several.
 */
#include <optional>

#include "line_lexer.h"
#include "platform/platform.h"
#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

// The fault messages below spell these limits out as 25 and 80, so a change here must be carried
// into them.
constexpr int kLastRow = platform::kRows;
constexpr int kLastCol = platform::kCols;
constexpr int kLastPage = scrfmt::kMaxPage;
constexpr char32_t kAttrBar = '|';

bool is_style(char32_t c) {
  return c == ' ' || (c >= '0' && c <= '3') || c == 'm' || c == 'h' || c == 'w' || c == 'd';
}

// A drawing line waiting for the style line that may follow it.
struct Drawing {
  int line = 0;
  int row = 0;
  // Both strings are full width from the start, so cut can index any column without asking how
  // long the source line was.
  std::string cells = std::string(kLastCol, ' ');  // CP437, blank-padded
  std::string styles = std::string(kLastCol, ' ');
  // What follows the bar in column 81, still undivided: one list per drawn field, separated by
  // semicolons.
  std::string attrs;
  bool styled = false;
};

// A run of columns that becomes one item.
struct Piece {
  int start = 0, len = 0;
  ItemKind kind = ItemKind::text;
  int text_class = 0;
};

// Keeps the window command at a fixed length: 7 becomes "07". Only the last two digits survive, so
// values must stay within 0-99.
std::string two_digits(int v) {
  return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

class Parser {
 public:
  Parser(const std::string& file, Diagnostics& diag) : diag_(diag) { out_.file = file; }

  void line(int number, std::string_view text) {
    line_ = number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    size_t p = text.find_first_not_of(" \t");
    // Blank lines and lines with '#' in the first column return before anything is flushed, so
    // they may stand between a drawing line and its style line. An indented '#' is not a comment.
    if (p == std::string_view::npos || text[0] == '#') return;
    if (text[p] >= '0' && text[p] <= '9') {
      numbered(text.substr(p));
      return;
    }
    // A keyword line ends the silence granted to the style line of a refused drawing; a style line
    // after it is reported.
    failed_drawing_ = 0;
    LineLexer lex(text);
    std::string_view word = lex.word();
    if (word == "page") {
      page(lex);
    } else if (word == "window") {
      window(lex);
    } else if (word == "item") {
      explicit_item(lex);
    } else if (word == "field") {
      explicit_field(lex);
    } else {
      error("unknown line '" + std::string(word) + "'");
    }
  }

  ScreenSource finish(int last_line) {
    flush();
    if (out_.pages.empty()) diag_.error(out_.file, last_line < 1 ? 1 : last_line, "no page");
    return out_;
  }

 private:
  void error(const std::string& message) { diag_.error(out_.file, line_, message); }
  void error_at(int line, const std::string& message) { diag_.error(out_.file, line, message); }

  Page* current_page() {
    if (out_.pages.empty()) {
      error("item before the first page");
      return nullptr;
    }
    // Points into the pages vector, so it must not be kept across the addition of another page.
    return &out_.pages.back();
  }

  void page(LineLexer& lex) {
    // Must run before the new page is added, because flush puts the waiting drawing on the last
    // page in the list.
    flush();
    int n = 0;
    if (!lex.number(n) || !lex.at_end()) {
      error("expected 'page N'");
      return;
    }
    if (n > kLastPage) {
      error("page " + std::to_string(n) + " above 25");
      return;
    }
    // -1 stands for no page yet, when 0 or 1 is accepted; after that each number must be one
    // higher than the last. A refused page is not added, so the lines below it still go to the
    // page before.
    int expected = out_.pages.empty() ? -1 : out_.pages.back().number + 1;
    if (expected < 0 ? n > 1 : n != expected) {
      error(expected < 0 ? "the first page must be page 0 or page 1"
                         : "page " + std::to_string(n) + " out of order: page " +
                               std::to_string(expected) + " comes next");
      return;
    }
    Page pg;
    pg.number = n;
    pg.line = line_;
    out_.pages.push_back(pg);
  }

  // "T,L,B,R" and an optional title "title R,C "text"".
  void window(LineLexer& lex) {
    // Flushing before the items are counted makes a drawing line above the window count as an
    // earlier item, so the window is then refused.
    flush();
    Page* pg = current_page();
    if (!pg) return;
    int t = 0, l = 0, b = 0, r = 0;
    if (!lex.number(t) || !lex.punct(',') || !lex.number(l) || !lex.punct(',') || !lex.number(b) ||
        !lex.punct(',') || !lex.number(r)) {
      error("expected 'window TOP,LEFT,BOTTOM,RIGHT'");
      return;
    }
    if (!pg->items.empty()) {
      error("a window must come before the other items of its page");
      return;
    }
    if (t < 1 || t > kLastRow || b < 1 || b > kLastRow || l < 1 || l > kLastCol || r < 1 ||
        r > kLastCol) {
      error("window outside rows 1-25 and columns 1-80");
      return;
    }
    if (t >= b || l >= r) {
      error("window top must lie above its bottom and its left before its right");
      return;
    }
    Item item;
    item.line = line_;
    item.row = t;
    item.col = l;
    // Top 5, left 10, bottom 20, right 70 gives "@(05,10,20,70", 13 bytes without a closing
    // parenthesis.
    item.window =
        "@(" + two_digits(t) + "," + two_digits(l) + "," + two_digits(b) + "," + two_digits(r);
    if (!lex.at_end()) {
      // A title replaces the item's position with its own; without one the item stays at the
      // window's top left corner with an empty text.
      if (lex.word() != "title" || !lex.position(item.row, item.col)) {
        error("expected 'title ROW,COL \"text\"' after the window");
        return;
      }
      if (!quoted_text(lex, item.text)) return;
      if (!check_text_position(item)) return;
    }
    pg->items.push_back(item);
  }

  // item R,C text|choice [class=N] [raw] "text"
  void explicit_item(LineLexer& lex) {
    flush();
    Page* pg = current_page();
    if (!pg) return;
    Item item;
    item.line = line_;
    if (!lex.position(item.row, item.col)) {
      error("expected 'item ROW,COL text|choice ... \"text\"'");
      return;
    }
    std::string_view kind = lex.word();
    if (kind == "choice") {
      item.kind = ItemKind::choice;
    } else if (kind != "text") {
      error("expected 'text' or 'choice' after the item's position");
      return;
    }
    bool seen_class = false;
    while (!lex.at_end() && !lex.peek('"')) {
      std::string_view token = lex.word();
      // A second raw or class= fails its condition and ends in the unknown token error, so repeats
      // are refused.
      if (token == "raw" && !item.raw) {
        item.raw = true;
      } else if (token.size() == 7 && token.substr(0, 6) == "class=" && token[6] >= '0' &&
                 token[6] <= '3' && !seen_class) {
        item.text_class = token[6] - '0';
        seen_class = true;
      } else {
        error("unknown token '" + std::string(token) + "' (class=0-3, raw)");
        return;
      }
    }
    if (!quoted_text(lex, item.text)) return;
    if (item.text.empty()) {
      error("empty text");
      return;
    }
    if (!check_text_position(item)) return;
    pg->items.push_back(item);
  }

  // field R,C TYPE [width=N] [P] [W] [sup=N] [label=L] [name=IDENT]
  void explicit_field(LineLexer& lex) {
    flush();
    Page* pg = current_page();
    if (!pg) return;
    Item item;
    item.line = line_;
    item.kind = ItemKind::field_item;
    // Held apart until parse_field_attrs has filled the item, so the position does not depend on
    // what that call writes.
    int row = 0, col = 0;
    if (!lex.position(row, col)) {
      error("expected 'field ROW,COL TYPE ...'");
      return;
    }
    std::string why;
    bool width_given = false;
    if (!parse_field_attrs(lex.rest(), item, width_given, why)) {
      error(why);
      return;
    }
    item.row = row;
    item.col = col;
    if (!width_given) {
      // Types 1 and 2 fall back to a width of one. There is no drawn run to measure here, so other
      // types must state theirs.
      if (item.type != 1 && item.type != 2) {
        error("a field of this type needs width=");
        return;
      }
      item.width = 1;
    }
    if (!check_field(item, why)) {
      error(why);
      return;
    }
    pg->items.push_back(item);
  }

  // Reads the closing quoted text of a line and leaves its CP437 bytes in cp437. Nothing may
  // follow the quotes. An empty text passes, which a window title may use; explicit_item refuses
  // it itself.
  bool quoted_text(LineLexer& lex, std::string& cp437) {
    std::string utf8, why;
    std::u32string chars;
    if (!lex.quoted(utf8, why)) {
      error(why);
      return false;
    }
    if (!lex.at_end()) {
      error("unexpected '" + std::string(lex.rest()) + "' after the text");
      return false;
    }
    if (!decode_utf8(utf8, chars)) {
      error("malformed UTF-8");
      return false;
    }
    if (!screen_text(chars, cp437, why)) {
      error(why);
      return false;
    }
    return true;
  }

  bool check_text_position(const Item& item) {
    if (item.row < 1 || item.row > kLastRow) {
      error("row " + std::to_string(item.row) + " outside 1-25");
      return false;
    }
    if (item.col < 1 || item.col > kLastCol) {
      error("column " + std::to_string(item.col) + " outside 1-80");
      return false;
    }
    // CP437 has one byte per character, so the size is the number of columns. Three characters at
    // column 78 end at 80 and fit; four would end at 81.
    if (item.col + static_cast<int>(item.text.size()) - 1 > kLastCol) {
      error("text runs past column 80");
      return false;
    }
    return true;
  }

  // "NN|drawing" or "NN:styles".
  void numbered(std::string_view text) {
    size_t digits = text.find_first_not_of("0123456789");
    if (digits == std::string_view::npos || (text[digits] != '|' && text[digits] != ':')) {
      error("expected '|' or ':' after the row number");
      return;
    }
    int row = 0;
    // Stops as soon as the row exceeds the limit, so a long string of digits cannot overflow:
    // "99999" ends at 99. The message quotes the digits as written.
    for (size_t i = 0; i < digits && row <= kLastRow; ++i) row = row * 10 + (text[i] - '0');
    if (row < 1 || row > kLastRow) {
      error("row " + std::string(text.substr(0, digits)) + " outside 1-25");
      return;
    }
    std::u32string chars;
    if (!decode_utf8(text.substr(digits + 1), chars)) {
      error("malformed UTF-8");
      return;
    }
    if (text[digits] == ':') {
      style_line(row, chars);
    } else {
      drawing_line(row, chars);
    }
  }

  void drawing_line(int row, const std::u32string& chars) {
    flush();
    // Marked as refused up front and cleared only once the drawing is accepted, so each early
    // return below leaves the mark in place.
    failed_drawing_ = row;
    if (!current_page()) return;
    Drawing d;
    d.line = line_;
    d.row = row;
    // Lengths are in code points, not bytes. The attribute bar must be exactly the 81st character,
    // so a shorter drawing has to be padded with blanks before it.
    if (chars.size() > kLastCol) {
      if (chars[kLastCol] != kAttrBar) {
        error("drawing line longer than 80 columns");
        return;
      }
      for (size_t i = kLastCol + 1; i < chars.size(); ++i) {
        if (chars[i] < 0x20 || chars[i] > 0x7E) {
          error("attribute lists hold a character other than printable ASCII");
          return;
        }
        d.attrs += static_cast<char>(chars[i]);
      }
    }
    for (size_t c = 0; c < chars.size() && c < kLastCol; ++c) {
      if (chars[c] == ' ') continue;
      std::string why;
      int b = screen_char(chars[c], why);
      if (b < 0) {
        error("column " + std::to_string(c + 1) + ": " + why);
        return;
      }
      d.cells[c] = static_cast<char>(b);
    }
    pending_ = d;
    failed_drawing_ = 0;
  }

  void style_line(int row, const std::u32string& chars) {
    if (!pending_ && failed_drawing_ == row) return;  // its drawing line was reported already
    // A style line that does not fit leaves the waiting drawing valid: it is flushed into items as
    // it stands. Faults inside a matching style line, further down, discard the drawing instead.
    if (!pending_ || pending_->row != row || pending_->styled) {
      flush();
      error("style line of row " + std::to_string(row) +
            " does not follow the drawing line of that row");
      return;
    }
    if (chars.size() > kLastCol) {
      error("style line longer than 80 columns");
      pending_.reset();
      return;
    }
    for (size_t c = 0; c < chars.size(); ++c) {
      if (!is_style(chars[c])) {
        error("column " + std::to_string(c + 1) +
              ": unknown style (0-3 text class, m h w d choice, blank)");
        pending_.reset();
        return;
      }
      pending_->styles[c] = static_cast<char>(chars[c]);
    }
    pending_->styled = true;
  }

  // Turns the waiting drawing line into items.
  void flush() {
    if (!pending_) return;
    // Taken out before any check, so a drawing is turned into items or reported once, however
    // often flush is called.
    Drawing d = *pending_;
    pending_.reset();
    std::vector<Piece> pieces = cut(d);
    std::vector<std::string> attrs;
    // Blank attributes mean no lists at all. Otherwise each semicolon adds one, empty lists
    // included: "A;;X" makes three and "A;" makes two.
    if (d.attrs.find_first_not_of(' ') != std::string::npos) {
      size_t from = 0;
      for (;;) {
        size_t semi = d.attrs.find(';', from);
        attrs.push_back(d.attrs.substr(from, semi == std::string::npos ? semi : semi - from));
        if (semi == std::string::npos) break;
        from = semi + 1;
      }
    }
    size_t nfields = 0;
    for (const Piece& p : pieces) nfields += p.kind == ItemKind::field_item;
    // Lists are matched to fields by position alone, so when the counts differ the whole row is
    // dropped rather than pairing them wrongly.
    if (attrs.size() != nfields) {
      error_at(d.line, "row " + std::to_string(d.row) + " draws " + std::to_string(nfields) +
                           " fields but has " + std::to_string(attrs.size()) + " attribute lists");
      return;
    }
    // A page exists here because drawing_line keeps no drawing without one.
    Page& pg = out_.pages.back();
    size_t next_attrs = 0;
    for (const Piece& p : pieces) {
      Item item;
      item.line = d.line;
      item.row = d.row;
      item.col = p.start + 1;
      item.kind = p.kind;
      if (p.kind != ItemKind::field_item) {
        item.text_class = p.text_class;
        item.text = d.cells.substr(static_cast<size_t>(p.start), static_cast<size_t>(p.len));
        pg.items.push_back(item);
        continue;
      }
      std::string why;
      bool width_given = false;
      const std::string& attr = attrs[next_attrs++];
      if (!parse_field_attrs(attr, item, width_given, why)) {
        error_at(d.line, "attribute list " + std::to_string(next_attrs) + ": " + why);
        // Only this field is lost. Its list has been consumed, so the fields to the right still
        // meet their own lists.
        continue;
      }
      item.row = d.row;
      item.col = p.start + 1;
      // The drawn underscores give the width unless the list states one, which then wins.
      if (!width_given) item.width = p.len;
      if (!check_field(item, why)) {
        error_at(d.line, "attribute list " + std::to_string(next_attrs) + ": " + why);
        continue;
      }
      pg.items.push_back(item);
    }
  }

  // The items of a drawing line, left to right.
  static std::vector<Piece> cut(const Drawing& d) {
    std::vector<Piece> pieces;
    // The bounds test lets the scans look one cell past the last column.
    auto unstyled = [&](int c) { return c < kLastCol && d.styles[c] == ' '; };
    for (int c = 0; c < kLastCol;) {
      char st = d.styles[c];
      int e = c + 1;
      // Styles take precedence over the cells: the run becomes one item with its blanks and
      // underscores kept, so an underscore under a style is text and not a field.
      if (st != ' ') {
        while (e < kLastCol && d.styles[e] == st) ++e;
        Piece p{c, e - c, ItemKind::text, 0};
        if (st >= '0' && st <= '3') {
          p.text_class = st - '0';
        } else {
          p.kind = ItemKind::choice;
          // The letters m, h, w and d give a choice the text classes 0, 1, 2 and 3.
          p.text_class = st == 'm' ? 0 : st == 'h' ? 1 : st == 'w' ? 2 : 3;
        }
        pieces.push_back(p);
      } else if (d.cells[c] == '_') {
        while (unstyled(e) && d.cells[e] == '_') ++e;
        pieces.push_back(Piece{c, e - c, ItemKind::field_item, 0});
      } else if (d.cells[c] != ' ') {
        // A single blank stays inside the text; two blanks, a field or a styled cell end it.
        while (unstyled(e) && d.cells[e] != '_' &&
               (d.cells[e] != ' ' ||
                (unstyled(e + 1) && d.cells[e + 1] != ' ' && d.cells[e + 1] != '_')))
          ++e;
        // "Last name  Age" drawn from the first column gives two pieces, start 0 length 9 and
        // start 11 length 3.
        pieces.push_back(Piece{c, e - c, ItemKind::text, 0});
      }
      // e is at least c + 1, so the scan advances; an unstyled blank is passed over without a
      // piece.
      c = e;
    }
    return pieces;
  }

  Diagnostics& diag_;
  ScreenSource out_;
  // At most one drawing waits at a time, and it belongs to the last page.
  std::optional<Drawing> pending_;
  int failed_drawing_ = 0;  // row of a drawing line just refused, whose style line is skipped
  int line_ = 0;
};

}  // namespace

ScreenSource parse_screen_source(const std::string& file, std::string_view content,
                                 Diagnostics& diag) {
  Parser parser(file, diag);
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark
  int number = 0;
  for (size_t from = 0; from < content.size();) {
    size_t end = content.find('\n', from);
    // A last line without a newline is still read, while a final newline does not add an empty
    // line to the count.
    if (end == std::string_view::npos) end = content.size();
    parser.line(++number, content.substr(from, end - from));
    from = end + 1;
  }
  return parser.finish(number);
}

}  // namespace de91::screenc
