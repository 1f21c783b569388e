// The tax summary: the main results of the return in memory on one page of the options screens.
#include <cstdint>
#include <cstdio>

#include "editor/editor.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "settings/settings.h"

namespace de91 {

namespace {

constexpr int kSummaryPage = 9;
constexpr int kFigures = 13;

// The figures in the order of the page's fields, for a Form 1 and a Form 1-NR return.
constexpr int32_t xMA1::* kForm1Figures[kFigures] = {
    &xMA1::line12, &xMA1::line22, &xMA1::line31, &xMA1::line32,  &xMA1::line33,
    &xMA1::line38, &xMA1::line39, &xMA1::line41, &xMA1::line50,  &xMA1::line55,
    &xMA1::refund, &xMA1::owe,    &xMA1::balancedue};
constexpr int32_t xMA1::* kForm1NRFigures[kFigures] = {
    &xMA1::line12, &xMA1::line23, &xMA1::line31, &xMA1::line32,  &xMA1::line33,
    &xMA1::line38, &xMA1::line39, &xMA1::line41, &xMA1::line49,  &xMA1::line54,
    &xMA1::refund, &xMA1::owe,    &xMA1::balancedue};


}  // namespace

void tax_summary() {
  set_keys({{10, 4}});
  use_system_screen(optscr);
  const table4& sys = form[0];
  const auto& figures = form[2].inuse > 0 ? kForm1NRFigures : kForm1Figures;
  void* before[kFigures] = {};
  int bound = 0;
  for (; bound < kFigures; ++bound) {
    int fld = sys.dpg[kSummaryPage] + bound;
    if (fld >= sys.dpg[kSummaryPage + 1] || fld > sys.dsize || fld >= kMaxScreenItems) break;
    before[bound] = duser[fld].uval;
    duser[fld].uval = &(fMA1.*figures[bound]);
  }
  fk_dsply();
  set_addr(0);
  scr_attr = c_windowtext;
  scr_dsply(0, kSummaryPage, 1);
  wait_for_keyboardhit();
  read_key();
  // The loader keeps bindings, and the main screens' fields at these places are no figures.
  for (int i = 0; i < bound; ++i) duser[sys.dpg[kSummaryPage] + i].uval = before[i];
  use_system_screen(menuscr);
}

}  // namespace de91
