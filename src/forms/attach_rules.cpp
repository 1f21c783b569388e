// Whether a form from the forms list can hang on this return, and where.
#include "forms/forms.h"

namespace de91 {

namespace {

constexpr int kEndOfTable = 255;
// Deeper chains than there are rows can only come from a loop in the table.
constexpr int kMaxDepth = static_cast<int>(sizeof ref / sizeof ref[0]);

bool is_main_form(int t) { return t == 1 || t == 2; }

int leads_to_main(int row, int depth) {
  if (row < 0 || row >= kMaxDepth || ref[row].supform == kEndOfTable || depth > kMaxDepth) return 0;
  int p = ref[row].parent;
  if (is_main_form(p)) return actforms[0].aform == p ? 1 : 0;
  for (int r = 0; ref[r].supform != kEndOfTable; ++r)
    if (ref[r].supform == p && leads_to_main(r, depth + 1)) return 1;
  return 0;
}

}  // namespace

int attach_to_mainform(int row) { return leads_to_main(row, 0); }

int ok_to_add_form(int t) {
  if (is_main_form(t) && form[t].inuse == 0) return 23;
  int first = -1;
  for (int r = 0; ref[r].supform != kEndOfTable; ++r) {
    if (ref[r].supform == t) {
      first = r;
      break;
    }
  }
  if (first < 0) return 25;
  for (int r = first; ref[r].supform != kEndOfTable; ++r)
    if (ref[r].supform == t && attach_to_mainform(r)) return 0;
  return 27;
}

void get_xref_ptr(int t, int* parent, int* first, int* last) {
  int p = 0, f = 0, l = 0;
  for (int r = 0; ref[r].supform != kEndOfTable; ++r) {
    if (ref[r].supform != t || !attach_to_mainform(r)) continue;
    if (f == 0) f = ref[r].field_no;
    p = ref[r].parent;
    l = ref[r].field_no;
  }
  if (parent) *parent = p;
  if (first) *first = f;
  if (last) *last = l;
}

}  // namespace de91
