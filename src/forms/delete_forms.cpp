// Deleting marked instances: each with everything chained to it, its parent's lines cleared and
// its type's copies renumbered.
#include "forms/forms.h"

namespace de91 {

int deletion_serial = 0;

namespace {

// Instance 0, the main form, is out of range here, so it cannot be deleted.
bool valid_instance(int inst) { return inst > 0 && inst <= ctr5 && inst < kMaxInstances; }
bool valid_type(int t) { return t > 0 && t < kFormTypes; }

}  // namespace

int status() {
  int key = list_forms(11);
  if (key != 13) return -2;
  check_delete(dr);
  return -1;
}

int check_delete(const char* marks) {
  if (marks == nullptr || fctr < 0) return 0;
  if (marks[0] == '+') {
    message(9);
    return 0;
  }
  bool any = false;
  for (int i = 0; i <= fctr && i < kMaxInstances; ++i) any = any || marks[i] == '+';
  if (!any || !prompt("Are you sure you want to delete tax form(s)?")) return 0;
  int shown = frminmem;
  int deleted = 0;
  // delete_form empties slots without moving them, so the numbers in formseq hold through the
  // loop. A marked form already removed with its parent has aform 0 and is passed over.
  for (int i = 0; i <= fctr && i < kMaxInstances; ++i) {
    int inst = formseq[i];
    if (marks[i] != '+' || !valid_instance(inst) || actforms[inst].aform == 0) continue;
    flash_msg("Deleting forms...");
    delete_form(inst);
    ++deleted;
  }
  if (deleted == 0) return 0;
  ++deletion_serial;
  final_adj();
  clear_status_line();
  if (valid_type(shown) && frminmem != shown) {
    load_forms(shown);
    int held = form[shown].copyinmem;
    if (shown <= 2 || held != 0) load_data(shown, held);
    if (shown > 2) swap_data(shown);
  }
  return 1;
}

void delete_form(int n) {
  if (!valid_instance(n) || actforms[n].aform == 0) return;
  // Supporting forms go first, while this slot still gives the type and copy they are matched by.
  // The slot is copied only afterwards, since these deletions can renumber copies.
  for (int i = 1; i <= ctr5 && i < kMaxInstances; ++i) {
    const table5& c = actforms[i];
    if (i != n && c.aform != 0 && c.supf == actforms[n].aform && c.supc == actforms[n].copy)
      delete_form(i);
  }
  const table5 a = actforms[n];
  int t = a.aform;
  int p = track_chain(a.supf, a.supc);
  load_forms(t);
  load_data(t, n);
  set_addr(t);
  init_input(t);
  // The parent must be in front from here on, because zap_parval works through actd and frminmem
  // and the flag bytes belong to the copy in memory.
  load_forms(a.supf);
  load_data(a.supf, p);
  set_addr(a.supf);
  zap_parval(t, a.supl, a.supl2);
  // Needs this slot's aform, copy and nextcpy intact, which is why aform is cleared last.
  adj_formch(n);
  uint8_t* flags = form_flags(a.supf);
  if (a.supl < kMaxScreenItems) flags[a.supl] = 0;
  if (a.supl2 < kMaxScreenItems) flags[a.supl2] = 0;
  if (form[t].inuse > 0) --form[t].inuse;
  load_forms(t);
  if (form[t].maxcopy > 1 && (form[t].copyinmem == n || form[t].inuse == 0)) {
    // The deleted copy is not written out, so a failing work file cannot keep it in memory under
    // a number about to go: the first copy left, if any, is read in its place.
    int first = form[t].inuse > 0 ? form[t].firstcpy : 0;
    set_addr(t);
    if (first > 0 && actforms[first].diskadr >= 0) {
      temp_get(first);
    } else {
      init_input(t);
    }
    form[t].copyinmem = static_cast<uint8_t>(first);
  } else {
    load_data(t, form[t].firstcpy);
  }
  actforms[n].aform = 0;
}

// Acts on the form in front. The first line's type decides how both are cleared, and one line out
// of range leaves both as they were.
void zap_parval(int, int l1, int l2) {
  if (actd == nullptr || frminmem <= 0) return;
  int top = form[frminmem].dsize;
  if (l1 < 0 || l1 > top || l2 < 0 || l2 > top || l1 >= kMaxScreenItems || l2 >= kMaxScreenItems)
    return;
  switch (decode_type(actd[l1].dcode)) {
    case 'I':
      for (int l : {l1, l2})
        if (actd[l].ival()) *actd[l].ival() = 0;
      break;
    case 'N':
    case '$':
    case '%':
    case 'Z':
    case '@':
    case 'X':
      for (int l : {l1, l2})
        if (actd[l].dval()) *actd[l].dval() = 0;
      break;
    default:
      break;
  }
}

void adj_values(int, int, int) {}

// Takes n out of its type's chain and closes the gap in the copy numbers. With copies 1, 2 and 3
// in slots 2, 5 and 8, deleting slot 5 links 2 to 8 and makes slot 8 copy 2.
void adj_formch(int n) {
  if (!valid_instance(n)) return;
  int t = actforms[n].aform;
  if (!valid_type(t)) return;
  int k = actforms[n].copy;
  int first = form[t].firstcpy, last = form[t].lastcpy;
  int new_first = first == n ? actforms[n].nextcpy : first;
  int new_last = last;
  int c = first;
  for (int steps = 0; steps < kMaxInstances && c > 0 && c <= ctr5; ++steps) {
    table5& cur = actforms[c];
    if (cur.nextcpy == n && c != n) {
      if (last == n) {
        new_last = c;
        cur.nextcpy = static_cast<uint8_t>(c);
      } else {
        cur.nextcpy = actforms[n].nextcpy;
      }
    }
    if (cur.aform == t && cur.copy > k) {
      adj_values(t, cur.copy, cur.copy - 1);
      // Supporting forms are matched by the old copy number, so this comes before the decrement.
      // Starting at c + 1 relies on their being appended after their parent.
      for (int i = c + 1; i <= ctr5 && i < kMaxInstances; ++i)
        if (actforms[i].supf == t && actforms[i].supc == cur.copy) --actforms[i].supc;
      --cur.copy;
    }
    if (cur.nextcpy == c) break;
    c = cur.nextcpy;
  }
  // An only copy points to itself, so both ends still name n and the chain becomes empty.
  if (new_first == n && new_last == n) new_first = new_last = 0;
  form[t].firstcpy = static_cast<uint8_t>(new_first);
  form[t].lastcpy = static_cast<uint8_t>(new_last);
}

}  // namespace de91
