#include <cstring>

#include "forms/forms.h"

namespace de91 {

xMA1 fMA1{};
taxvalues u{};

namespace {

// The values of the instance named by each type's copyinmem while another type is in u.
xMABD area_MABD;
xMAF625 area_MAF625;
xMAF12 area_MAF12;
xMAE1 area_MAE1;
xMAE2 area_MAE2;
xMAE3 area_MAE3;
xMANTSL area_MANTSL;
xMABDNR area_MABDNR;
xMARDNR area_MARDNR;
xMAENR1 area_MAENR1;
xMAENR2 area_MAENR2;
xMAENR3 area_MAENR3;
xMANTSLNR area_MANTSLNR;
xMAEBED area_MAEBED;
xMA2210 area_MA2210;
xLIST area_LIST;
xMAES area_MAES;

void* const areas[kFormTypes] = {
    nullptr,      nullptr,      nullptr,       &area_MABD,   &area_MAF625,
    &area_MAF12,  &area_MAE1,   &area_MAE2,    &area_MAE3,   &area_MANTSL,
    &area_MABDNR, &area_MARDNR, &area_MAENR1,  &area_MAENR2, &area_MAENR3,
    &area_MANTSLNR, &area_MAEBED, &area_MA2210, &area_LIST,  &area_MAES};

// The bytes of type t that move between u and its area: its fldsize, never more than its record.
size_t moved_bytes(int t) {
  size_t n = form[t].fldsize;
  size_t most = record_size(t);
  return n < most ? n : most;
}

}  // namespace

void set_fldsize() {
  for (int t = 1; t < kFormTypes; ++t) form[t].fldsize = record_size(t);
}

void* value_area(int t) { return t >= 0 && t < kFormTypes ? areas[t] : nullptr; }

int swap_data(int t) {
  if (t < 3 || t >= kFormTypes) return t;
  if (datainbuff != 0 && datainbuff != t) {
    if (void* out = value_area(datainbuff)) std::memcpy(out, &u, moved_bytes(datainbuff));
    std::memcpy(&u, areas[t], moved_bytes(t));
  }
  datainbuff = t;
  return t;
}

}  // namespace de91
