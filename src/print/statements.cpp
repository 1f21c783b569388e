// The attached statements: every supporting list chosen for printing is listed, items and total,
// under a page heading with the taxpayers' names and social security number.
#include <cstring>

#include "forms/forms.h"
#include "print/print.h"
#include "print/print_line.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

int taba = 5;
int tabb = 46;

namespace {

constexpr int kNoPageYet = 99;      // pr_row before the first statement page
constexpr int kLastHeadedRow = 55;  // a statement starting below this row starts a new page
constexpr int kLastItemRow = 57;    // an item below this row goes on a new page
constexpr int kFormFeed = 12;
constexpr int kColumns = kFirstLineColumns;
constexpr int kSsnColumn = 64;
constexpr int kSsnChars = 11;
constexpr int kTotalField = 1;
constexpr int kFirstItemField = 3;
// The three header fields that begin the list's second and third pages, after these items.
constexpr int kPageEndItems[] = {32, 65};
constexpr int kHeaderFields = 3;

void put_text(int col, const char* text, size_t n) {
  for (size_t i = 0; i < n && text[i] != '\0'; ++i)
    if (col + static_cast<int>(i) < kLineColumns) line[col + static_cast<int>(i)] = text[i];
}

// Sends the first 80 columns of the line buffer and clears it.
void send_line() {
  char out[kColumns + 1];
  std::memcpy(out, line, kColumns);
  out[kColumns] = '\0';
  writeout(out);
  clearline();
}

void send_blank_line() {
  clearline();
  send_line();
}

void load_list(int instance) {
  load_forms(kListForm);
  set_addr(kListForm);
  load_data(kListForm, instance);
  set_addr(kListForm);
}

bool blank_text(const char* s) {
  for (; *s; ++s)
    if (*s != ' ') return false;
  return true;
}

int next_item_field(int fld) {
  fld += 2;
  for (int end : kPageEndItems)
    if (fld == end + 1) fld += kHeaderFields;
  return fld;
}

bool wanted_list(int inst) {
  return inst >= 0 && inst < kPrintMarks && actforms[inst].aform == kListForm &&
         copy_wanted[inst] == '+' && copy_printed[inst] != 'Y';
}

}  // namespace

void stmt_separator() {
  send_blank_line();
  std::memset(line, '=', kColumns);
  send_line();
}

void stmt_headings() {
  newline();
  writeout(u.fLIST.ldesc);
  writeout(u.fLIST.lsupp);
}

void build_stmt_hdr() {
  if (pr_row != kNoPageYet) write_out(kFormFeed);
  newline();
  writeout("(1991) Attaching Statements");
  pr_row = 2;
  newline();
  clearline();
  put_text(5, j_name, sizeof j_name);
  put_text(kSsnColumn, fMA1.yssn, kSsnChars);
  send_line();
  stmt_separator();
}

void write_stmt_data(int instance) {
  load_list(instance);
  const int last = form[kListForm].dsize;
  for (int f = kFirstItemField; f + 1 <= last && f + 1 < kMaxScreenItems; f = next_item_field(f)) {
    if (pr_row > kLastItemRow) {
      build_stmt_hdr();
      stmt_headings();
    }
    const table1a& desc = actd[f];
    const table1a& amount = actd[f + 1];
    bool empty_desc = !desc.uval || blank_text(desc.sval());
    bool zero = !amount.uval || *amount.dval() == 0;
    if (empty_desc && zero) continue;
    clearline();
    getmovtocol(f, taba);
    getmovtocol(f + 1, tabb);
    send_line();
  }
}

void build_statement(int instance) {
  taba = 5;
  tabb = 46;
  load_list(instance);
  if (pr_row > kLastHeadedRow) build_stmt_hdr();
  newline();
  stmt_headings();
  write_stmt_data(instance);
  send_blank_line();
  clearline();
  put_text(taba, "TOTAL", 5);
  getmovtocol(kTotalField, tabb);
  send_line();
  stmt_separator();
}

void statements(int repeats) {
  for (int r = 0; r < repeats; ++r) {
    scr_attr = c_clear;
    scr_scrup(0, 11, 1, 11, 79);
    scr_attr = c_message;
    scr_puts(11, 26, "Printing Attaching Statements");
    if (!output_open) return;
    if (pr_opt11 == 'Y') write_out(kFormFeed);
    pr_row = kNoPageYet;
    bool printed = false;
    for (int i = 0; i <= ctr5 && i < kPrintMarks; ++i) {
      if (!wanted_list(i)) continue;
      build_statement(i);
      printed = true;
    }
    if (printed && pr_opt11 != 'Y') write_out(kFormFeed);
  }
  for (int i = 0; i <= ctr5 && i < kPrintMarks; ++i)
    if (wanted_list(i)) copy_printed[i] = 'Y';
}

}  // namespace de91
