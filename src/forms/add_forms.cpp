// Adding form instances: supporting detail opened on a line, and schedules added from the forms
// list on their fixed lines of the main form.
#include <cstring>

#include "forms/forms.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int32_t kCopySpace = 20000;  // free bytes the work drive needs before copies are added
constexpr int kMaxLevel = 9;
// The low seven bits of a flag byte hold the supporting instance's number, which fits because
// instances stop at 99.
constexpr uint8_t kLinkBits = 0x7F;

bool valid_instance(int inst) { return inst >= 0 && inst <= ctr5 && inst < kMaxInstances; }
bool valid_type(int t) { return t > 0 && t < kFormTypes; }
bool valid_field(int t, int fld) {
  return fld >= 0 && fld <= form[t].dsize && fld < kMaxScreenItems;
}

// Puts type t's screen and instance inst's values and flag bytes in front.
void make_current(int t, int inst) {
  load_forms(t);
  load_data(t, inst);
  set_addr(t);
}

// dsupp describes only the form in front, so the label stays blank when another type's screen is
// loaded.
void copy_label(char* dst, int t, int fld) {
  std::memcpy(dst, "   ", 4);
  if (frminmem != t || !valid_field(t, fld) || dsupp[fld].label == nullptr) return;
  for (int i = 0; i < 3 && dsupp[fld].label[i]; ++i) dst[i] = dsupp[fld].label[i];
}

// Appends instance n = ctr5 + 1 of type t under the parent whose screen and values are current.
int append_instance(int t, int parent_type, int parent_copy, int parent_lvl, int f1, int f2,
                    int label_field) {
  int n = ++ctr5;
  table4& ft = form[t];
  table5& a = actforms[n];
  a = table5{};
  a.aform = static_cast<uint8_t>(t);
  ++ft.inuse;
  a.copy = ft.inuse;
  a.supf = static_cast<uint8_t>(parent_type);
  a.supc = static_cast<uint8_t>(parent_copy);
  a.supl = static_cast<uint8_t>(f1);
  a.supl2 = static_cast<uint8_t>(f2);
  copy_label(a.suplabel, parent_type, label_field);
  a.nextcpy = static_cast<uint8_t>(n);
  a.lvl = static_cast<uint8_t>(parent_lvl + 1);
  std::memset(a.formid, ' ', 20);
  a.formid[20] = '\0';
  a.diskadr = -1;
  // A type has one flag array for all its copies, so the right parent copy must be in memory or
  // the links land on another instance.
  uint8_t* flags = form_flags(parent_type);
  if (f1 < kMaxScreenItems) flags[f1] = static_cast<uint8_t>(n);
  if (f2 < kMaxScreenItems) flags[f2] = static_cast<uint8_t>(n);
  // The old last copy is linked before lastcpy moves. With copy 1 in slot 4 and the new copy 2 in
  // slot 7, slot 4 points to 7, slot 7 to itself, and lastcpy becomes 7.
  if (ft.lastcpy != 0) actforms[ft.lastcpy].nextcpy = static_cast<uint8_t>(n);
  if (a.copy == 1) ft.firstcpy = static_cast<uint8_t>(n);
  if (a.copy == ft.inuse) ft.lastcpy = static_cast<uint8_t>(n);
  return n;
}

}  // namespace

int newentry(int t, int parent, int fld) {
  if (!valid_type(t) || !valid_instance(parent)) return -1;
  int refusal = 0;
  // Later tests overwrite earlier ones, so a parent at level 9 gives message 20 even when the
  // table is full too.
  if (form[t].scroffset == 0) refusal = 30;
  if (form[t].maxcopy > 1 && diskspc(d_work[0]) < kCopySpace) refusal = 3;
  if (ctr5 + 1 >= kMaxInstances || form[t].inuse >= form[t].maxcopy) refusal = 16;
  if (actforms[parent].lvl >= kMaxLevel) refusal = 20;
  if (refusal != 0) {
    message(refusal);
    return -1;
  }
  int p = 0, f1 = 0, f2 = 0;
  get_xref_ptr(t, &p, &f1, &f2);
  // A type with no row reaching the main form, such as a LIST, hangs on the field asked for.
  // Others take their table lines: type 3 on form 1 gets 88 and 89 whatever fld is.
  if (p == 0) f1 = f2 = fld;
  const table5 par = actforms[parent];
  make_current(par.aform, parent);
  return append_instance(t, par.aform, par.copy, par.lvl, f1, f2, fld);
}

void add_form(int t) {
  if (!valid_type(t)) return;
  if (ctr5 + 1 >= kMaxInstances || form[t].inuse >= form[t].maxcopy) {
    message(16);
    return;
  }
  int p = 0, f1 = 0, f2 = 0;
  get_xref_ptr(t, &p, &f1, &f2);
  if (!valid_type(p)) return;
  int shown = frminmem;
  // In the present attach table each parent is a main form, so the recursion matters only if ref
  // gains a row under a schedule.
  if (form[p].inuse == 0 && actforms[0].aform != p) add_form(p);
  int held = form[p].copyinmem;
  load_forms(p);
  if (p > 2) swap_data(p);
  int lvl = valid_instance(held) ? actforms[held].lvl : 0;
  int n = append_instance(t, p, 1, lvl, f1, f2, f1);
  load_forms(t);
  load_data(t, n);
  swap_data(t);
  init_input(t);
  // What was in front comes back, the parent with the copy noted before the add.
  if (shown > 0) {
    load_forms(shown);
    int back = shown == p ? held : form[shown].copyinmem;
    load_data(shown, back);
    swap_data(shown);
  }
}

int chg_display(int inst, int fld) {
  if (!valid_instance(inst)) return -1;
  int pt = actforms[inst].aform;
  if (!valid_type(pt)) return -1;
  make_current(pt, inst);
  int s = frminmem == pt && valid_field(pt, fld) ? dsupp[fld].supform : 0;
  if (!valid_type(s)) {
    message(15);
    return -1;
  }
  int e = actp ? actp[fld] & kLinkBits : 0;
  if (e == 0 || !valid_instance(e)) return newentry(s, inst, fld);
  // An existing LIST or single-copy form opens at once; other types go through the copy list,
  // which can also add a copy.
  if (s == kListForm || form[s].maxcopy <= 1) return e;
  return select_copy(s, inst, fld);
}

}  // namespace de91
