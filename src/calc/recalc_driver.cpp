// Which instances are recomputed, in which order, and by which computation of their type.
#include "calc/calc.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kStatusRow = 24;
constexpr int kNoticeEnd = 54;
constexpr int kNoticeColumn = 3;
constexpr uint8_t kIntense = 8;
constexpr const char* recalc_notice = "Re-calculating...";

using form_computation = void (*)();

// The computation of each form type; LIST needs its instance number and is called apart.
constexpr form_computation calc_by_type[kFormTypes] = {
    nullptr,       calc_MA1,    calc_MA1NR,  calc_MABD,    calc_MAF625,
    calc_MAF12,    calc_MAE1,   calc_MAE2,   calc_MAE3,    calc_MANTSL,
    calc_MABDNR,   calc_MARDNR, calc_MAENR1, calc_MAENR2,  calc_MAENR3,
    calc_MANTSLNR, calc_MAEBED, calc_MA2210, nullptr,      calc_MAES};

bool valid_instance(int f) { return f >= 0 && f <= ctr5 && f < kMaxInstances; }

// The type of instance f, or 0 for a deleted slot or an instance that does not exist.
int type_of(int f) {
  if (!valid_instance(f)) return 0;
  int t = actforms[f].aform;
  return t < kFormTypes ? t : 0;
}

// Makes instance f current and computes it; the type of f, 0 when there was nothing to compute.
int compute_instance(int f) {
  int t = type_of(f);
  if (t == 0) return 0;
  set_addr(t);
  load_data(t, f);
  calc_form(f);
  return t;
}

void clear_notice_area(uint8_t attr) {
  scr_attr = attr;
  scr_scrup(0, kStatusRow, 1, kStatusRow, kNoticeEnd);
}

}  // namespace

int parent_instance(int f) {
  if (type_of(f) == 0) return -1;
  const table5& a = actforms[f];
  int t = a.supf;
  if (t < 1 || t >= kFormTypes) return -1;
  if (t > 2 && (a.supc < 1 || a.supc > form[t].inuse)) return -1;
  int p = track_chain(t, a.supc);
  // A parent always precedes its supporting forms; anything else is a damaged chain.
  if (p >= f || type_of(p) != t) return -1;
  return p;
}

void calc_form(int f) {
  int t = type_of(f);
  if (t == kListForm) {
    calc_LIST(f);
    return;
  }
  if (form_computation c = calc_by_type[t]) c();
}

void calc_return(int f) {
  int first = f;
  int first_type = type_of(first);
  int first_copy = first_type ? actforms[first].copy : 0;
  while (int t = compute_instance(f)) {
    if (t == 1 || t == 2) break;
    f = parent_instance(f);
  }
  if (first_type == 0) return;
  // The main form may have removed its worksheet, moving the instances after it down by one.
  first = find_instance_again(first_type, first_copy);
  if (first < 0) return;
  set_addr(first_type);
  load_data(first_type, first);
}

void calc_all() {
  clear_notice_area(static_cast<uint8_t>(c_message | kIntense));
  scr_puts(kStatusRow, kNoticeColumn, recalc_notice);
  platform::console_flush();
  int last = ctr5 < kMaxInstances ? ctr5 : kMaxInstances - 1;
  for (int i = last; i >= 0; --i) compute_instance(i);
  for (int i = 1; i <= last; ++i) compute_instance(i);
  clear_notice_area(c_clear);
}

}  // namespace de91
