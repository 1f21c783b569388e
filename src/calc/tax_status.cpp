// The running result of the return on the status line.
#include "calc/calc.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kStatusRow = 24;
constexpr int kMessageEnd = 53;
constexpr int kFigureWidth = 10;

constexpr const char* stat1 = "TAX = ";
constexpr const char* stat2 = "  OVERPAID = ";
constexpr const char* stat3 = "  BALANCE DUE = ";

constexpr int kTaxTextColumn = 4;
constexpr int kTaxColumn = 15;
constexpr int kResultTextColumn = 25;
// The result figures start right after their labels: 25 plus the 13 characters of stat2 is 38, and
// 25 plus the 16 of stat3 is 41.
constexpr int kOverpaidColumn = 38;
constexpr int kBalanceDueColumn = 41;

constexpr int kMsgAmountHeld = 46;  // "Amount beyond 21,474,836.47: held at that limit"

}  // namespace

void tax_stat() {
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, kMessageEnd);
  scr_attr = c_message;
  char st1tax[16];
  ftoa(fMA1.tottax, st1tax, kFigureWidth, 2);
  scr_puts(kStatusRow, kTaxTextColumn, stat1);
  scr_puts(kStatusRow, kTaxColumn, st1tax);
  char st23[16];
  if (fMA1.overpaid > 0) {
    ftoa(fMA1.overpaid, st23, kFigureWidth, 2);
    scr_puts(kStatusRow, kResultTextColumn, stat2);
    scr_puts(kStatusRow, kOverpaidColumn, st23);
  } else {
    ftoa(fMA1.balancedue, st23, kFigureWidth, 2);
    scr_puts(kStatusRow, kResultTextColumn, stat3);
    scr_puts(kStatusRow, kBalanceDueColumn, st23);
  }
  // A computation that held an amount at the limit says so in place of the figures.
  if (amount_held) {
    amount_held = false;
    message(kMsgAmountHeld);
  }
}

}  // namespace de91
