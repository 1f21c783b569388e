// Finding the field the cursor goes to next on a page of the current field table; display-only
// fields are never entered.
#include "screen/form_tables.h"
#include "screen/screen.h"

namespace de91 {

namespace {

bool valid_type(int type) { return type >= 0 && type < kFormTypes; }
bool valid_page(int page) { return page >= 0 && page < kMaxPages; }

// Number of fields the current table holds for the form.
int field_count(const table4& f) {
  // dsize is the highest field number, so -1 gives a count of 0. The cap keeps callers within the
  // field table.
  int n = f.dsize + 1;
  if (n < 0) return 0;
  return n > kMaxScreenItems ? kMaxScreenItems : n;
}

bool enterable(int fld) { return actd != nullptr && (actd[fld].dcode & kProtected) == 0; }

bool on_page(const table4& f, int page, int fld) {
  return fld >= f.dpg[page] && fld < f.dpg[page + 1];
}

// The cap keeps dpg[page + 1] inside its array, whose last index is kMaxPages.
int last_page(const table4& f) { return f.lpg < kMaxPages ? f.lpg : kMaxPages - 1; }

}  // namespace

// When no field of the page can be entered, the page's starting field number comes back all the
// same, so the result alone does not prove the field enterable.
int first_field(int type, int page) {
  if (!valid_type(type) || !valid_page(page)) return 0;
  const table4& f = form[type];
  int hi = f.dpg[page + 1] < field_count(f) ? f.dpg[page + 1] : field_count(f);
  for (int i = f.dpg[page]; i < hi; ++i)
    if (enterable(i)) return i;
  return f.dpg[page];
}

int last_field(int type, int page) {
  if (!valid_type(type) || !valid_page(page)) return 0;
  const table4& f = form[type];
  int hi = f.dpg[page + 1] < field_count(f) ? f.dpg[page + 1] : field_count(f);
  for (int i = hi - 1; i >= f.dpg[page]; --i)
    if (enterable(i)) return i;
  return f.dpg[page];
}

int next_field(int type, int page, int fld) {
  if (!valid_type(type) || !valid_page(page)) return 0;
  const table4& f = form[type];
  int count = field_count(f);
  if (fld < 0 || fld >= count) return first_field(type, page);
  int i = fld;
  for (int steps = 0; steps < count; ++steps) {
    // The search runs over the whole form and wraps at its end, but the cursor stays on its page.
    // If a page holds fields 5 to 8 and field 9 is the next enterable one, the move from 8 goes to
    // the page's first enterable field.
    i = i + 1 < count ? i + 1 : 0;
    if (enterable(i)) return on_page(f, page, i) ? i : first_field(type, page);
  }
  return first_field(type, page);
}

int prev_field(int type, int page, int fld) {
  if (!valid_type(type) || !valid_page(page)) return 0;
  const table4& f = form[type];
  int count = field_count(f);
  // fld may equal count, which starts the search at the last field of the form; 0 or less skips
  // the loop and gives the page's last field.
  if (fld > count) fld = count;
  for (int i = fld - 1; i >= 0; --i)
    if (enterable(i)) return on_page(f, page, i) ? i : last_field(type, page);
  return last_field(type, page);
}

int next_line(int type, int page, int fld) {
  if (!valid_type(type) || !valid_page(page)) return 0;
  const table4& f = form[type];
  int count = field_count(f);
  if (actd == nullptr || fld < 0 || fld >= count) return first_field(type, page);
  int row = actd[fld].drow;
  for (int i = fld + 1; i < count; ++i) {
    // Fields are taken in table order, so the result is the first enterable one after fld with a
    // different row number, not the one nearest in column.
    if (!enterable(i) || actd[i].drow == row) continue;
    return on_page(f, page, i) ? i : first_field(type, page);
  }
  return first_field(type, page);
}

int next_page(int type, int page) {
  if (!valid_type(type)) return 0;
  int p = page + 1;
  // Paging runs from 1 to the last page and wraps, so page 0 is not reached this way. With last
  // page 4, page 4 leads to 1.
  if (p > last_page(form[type]) || p < 1) p = 1;
  return first_field(type, p);
}

int prev_page(int type, int page) {
  if (!valid_type(type)) return 0;
  int p = page - 1;
  if (p < 1 || p > last_page(form[type])) p = last_page(form[type]);
  return first_field(type, p);
}

}  // namespace de91
