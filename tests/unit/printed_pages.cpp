/*
 * Turns raw printer output back into rows of text, so that two prints can be compared cell by
 * cell. The two page readers differ in how they treat carriage returns and blanks; changed_span
 * then takes the pages of two prints and finds what moved. No state is kept between calls.
 */
#include "printed_pages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace de91::test {

bool is_line_number(const char* label) {
  if (!label) return false;
  size_t n = std::strlen(label);
  return n <= 3 && std::isdigit(static_cast<unsigned char>(label[0]));
}

Pages line_pages(const std::string& out) {
  Pages pages(1);
  std::string cur;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == '{' && i + 2 < out.size() && out[i + 2] == '}') {
      i += 2;
    } else if (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
      // A line is stored when its CR LF comes; text after the last one is not returned.
      pages.back().push_back(cur);
      cur.clear();
      ++i;
    } else if (c == '\f') {
      pages.emplace_back();
    } else if (c >= 32) {
      cur += static_cast<char>(c);
    }
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

Pages overprinted_pages(const std::string& out) {
  Pages pages(1, Page(1));
  size_t col = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (c == '{' && i + 2 < out.size() && out[i + 2] == '}') {
      i += 2;
    } else if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      pages.back().emplace_back();
    } else if (c == '\f') {
      // A line feed just before the form feed has opened an empty line, which is not part of the
      // page.
      if (pages.back().back().empty()) pages.back().pop_back();
      pages.emplace_back(1);
    } else {
      std::string& l = pages.back().back();
      if (l.size() <= col) l.resize(col + 1, ' ');
      // A blank only moves the column: "AB", a carriage return and " C" give "AC".
      if (c != ' ') l[col] = c;
      ++col;
    }
  }
  if (pages.back().size() == 1 && pages.back()[0].empty()) pages.pop_back();
  return pages;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool changed_span(const Pages& before, const Pages& after, Span* span, bool* blanked) {
  bool found = false;
  *blanked = false;
  if (before.size() != after.size()) return false;
  for (size_t p = 0; p < after.size(); ++p) {
    if (before[p].size() != after[p].size()) return false;
    for (size_t r = 0; r < after[p].size(); ++r) {
      const std::string& a = after[p][r];
      const std::string& b = before[p][r];
      for (size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
        // The shorter line is read as if filled with blanks, so trailing blanks make no
        // difference.
        char x = c < a.size() ? a[c] : ' ', y = c < b.size() ? b[c] : ' ';
        if (x == y) continue;
        if (x == ' ') *blanked = true;
        if (found && (span->page != p || span->row != r)) return false;
        if (!found) *span = Span{p, r, c, c};
        // The span may cover equal cells: "12345" against "19365" gives columns 1 to 3.
        span->last = c;
        found = true;
      }
    }
  }
  return found;
}

}  // namespace de91::test
