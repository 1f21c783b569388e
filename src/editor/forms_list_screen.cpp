// The forms list (F8): every form with a screen, those the return holds shown bright; picking one
// opens it, adding it first when the return lacks it, or offers its copies.
#include "editor/editor.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kListPage = 17;
constexpr int kHeadings = 3;
constexpr int kEndOfSeq = 255;
constexpr int kFormsInReturnClass = 3;
constexpr int kFormsAvailableClass = 2;

void list_keys() {
  set_keys({{1, 1}, {10, 4}}, {key::ENTER, key::ESC, key::F10});
  page_adv = 0;
}

// Keeps the item's low five bits and puts cls in the top two: class 3 gives 0xC0, class 2 gives
// 0x80.
uint8_t row_flags(const textitem& item, int cls, bool choice) {
  return static_cast<uint8_t>((item.rowflag & 0x1F) | (choice ? kChoiceFlag : 0) | (cls << 6));
}

// Fills the page's rows with the forms in display order; returns the first row's item number.
int build_rows() {
  const table4& sys = form[0];
  int first = sys.tpg[kListPage] + kHeadings;
  int end = sys.tpg[kListPage + 1];
  if (end > sys.tsize + 1) end = sys.tsize + 1;
  if (end > kMaxScreenItems) end = kMaxScreenItems;
  int row = first;
  for (int i = 0; display_seq[i] != kEndOfSeq && row < end; ++i) {
    int t = display_seq[i];
    // Skipped forms take no row, so screen rows and formseq slots stay in step without gaps.
    if (form[t].scroffset == 0 || form[t].longdesc == nullptr) continue;
    textitem& item = tuser[row];
    item.text = const_cast<char*>(form[t].longdesc);
    int cls = form[t].inuse > 0 ? kFormsInReturnClass : kFormsAvailableClass;
    item.rowflag = row_flags(item, cls, true);
    int slot = row - first;
    if (slot >= 0 && slot < static_cast<int>(sizeof formseq / sizeof formseq[0]))
      formseq[slot] = static_cast<uint16_t>(t);
    ++row;
  }
  // Rows left over lose the choice flag, so none stays marked as a choice without a form behind
  // it.
  for (; row < end; ++row) tuser[row].rowflag = row_flags(tuser[row], kFormsAvailableClass, false);
  return first;
}

}  // namespace

// Opening t loads its form over the caller's, so type is loaded again afterwards.
void xferto_selected_form(int t, int type) {
  form_handler(track_chain(t, 1));
  load_forms(type);
}

void choice_F8_forms(int type) {
  int remembered = 0;
  // Each pass builds the list afresh, because a form opened from it may add or delete forms;
  // agreeing to quit there sets leaving_return and ends the loop.
  while (!leaving_return) {
    list_keys();
    fk_dsply();
    set_addr(0);
    int first = build_rows();
    scr_attr = c_windowtext;
    scr_dsply(0, kListPage, 1);
    // Set from the previous pass, so the list comes back at the row last used.
    menufld = remembered;
    int picked = list_hdlr(kListPage);
    remembered = menufld;
    if (picked < 0) return;
    // Item first + 4 becomes slot 4, the entry build_rows filled for that row.
    int slot = picked - first;
    if (slot < 0 || slot >= static_cast<int>(sizeof formseq / sizeof formseq[0])) continue;
    int h = formseq[slot];
    if (h <= 0 || h >= kFormTypes) continue;
    if (form[h].inuse == 0) {
      int e = ok_to_add_form(h);
      if (e != 0) {
        message(e);
      } else {
        add_form(h);
        xferto_selected_form(h, type);
      }
    } else if (form[h].maxcopy == 1) {
      xferto_selected_form(h, type);
    } else if (ok_to_add_form(h) == 0) {
      int parent = 0, fld = 0;
      // When another copy can still be added, the form is opened through the field of its parent's
      // first copy that leads to it.
      get_xref_ptr(h, &parent, &fld, &fld);
      load_forms(parent);
      int r = chg_display(track_chain(parent, 1), fld);
      if (r > 0) form_handler(r);
      load_forms(type);
    } else {
      // No further copy can be added, so the choice is among those already held.
      int r = select_copy_F8(h);
      if (r > 0) form_handler(r);
      load_forms(type);
    }
  }
}

}  // namespace de91
