// Printed output read back as pages of text, and the cells a change of one value moved.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace de91::test {

// Printed pages as text: one string per line, without its line end.
using Page = std::vector<std::string>;
using Pages = std::vector<Page>;

// Where one value printed: the cells it changed on a page.
struct Span {
  size_t page = 0, row = 0, first = 0, last = 0;
  bool operator==(const Span&) const = default;
};

// A label of one to three characters that starts with a digit ("7", "11a").
bool is_line_number(const char* label);

// Pages of a line-mode print: split at form feeds, lines at their CR LF, other control bytes
// and the codes ("{E}") dropped.
Pages line_pages(const std::string& out);

// Pages of a graphic print as they come out of a printer: a carriage return goes back to the
// first column and a blank leaves what is under it; the codes ("{E}") take no column.
Pages overprinted_pages(const std::string& out);

std::string trimmed(std::string s);

// The cells where `after` differs from `before`, as one span; false when none or when they are
// not on one line. `blanked` tells whether a blank replaced something.
bool changed_span(const Pages& before, const Pages& after, Span* span, bool* blanked);

}  // namespace de91::test
