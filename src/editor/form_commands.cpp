// The form handler's commands that work on the return's instances: deleting forms and the review
// list.
#include "calc/calc.h"
#include "editor/editor.h"
#include "forms/forms.h"
#include "screen/screen.h"

namespace de91 {

namespace {
constexpr int kDeleteConfirmed = -1;  // status: the delete list was ended with Enter
constexpr int kReviewPage = 24;
}  // namespace

bool instance_still(int inst, int type, int copy) {
  return inst >= 0 && inst <= ctr5 && inst < kMaxInstances && actforms[inst].aform == type &&
         actforms[inst].copy == copy;
}

int find_instance(int type, int copy) {
  if (type == 1 || type == 2) return actforms[0].aform == type && copy == 1 ? 0 : -1;
  if (type <= 0 || type >= kFormTypes || copy < 1 || copy > form[type].inuse) return -1;
  int inst = track_chain(type, copy);
  return instance_still(inst, type, copy) ? inst : -1;
}

int choice_delete_forms(int type, int copy, int inst) {
  set_formid(type, inst);
  const uint32_t pin = pin_instance(inst);
  if (status() == kDeleteConfirmed) calc_all();
  // Another instance may now hold the same type and copy under this number.
  if (pinned_instance(pin) == inst && instance_still(inst, type, copy)) {
    load_forms(type);
    return 0;
  }
  return 1;
}

void choice_review_forms(int type) {
  if (list_forms(kReviewPage) != key::ENTER) return;
  for (int i = 0; i <= fctr && i < kMaxInstances; ++i) {
    if (dr[i] != '+') continue;
    int picked = formseq[i];
    if (picked >= 0 && picked <= ctr5) form_handler(picked);
    break;
  }
  load_forms(type);
}

}  // namespace de91
