// The print run: the readiness check, the output, the walk of the return's forms in print order
// with copies and passes, and its two entries, the main menu's printing of saved returns and the
// form handler's printing of the return in memory.
#include <cstring>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"
#include "util/util.h"

namespace de91 {

char print_file[80] = "PRN";
int output_open = 0;

namespace {

constexpr uint8_t kNotReadyBits = 0x69;  // time-out, I/O error, out of paper, acknowledge
constexpr int kPrinterNotReady = 14;
constexpr int kPrintListPage = 13;
constexpr int kLeave = key::F10;
constexpr const char* lit_ldt = ".LDT";
constexpr const char* kNoPrintFile = "Can't create print file. Press any key.";
constexpr int kStatusRow = 24;

// Ends the output of a run: the print file is closed, the port's stream sent and released; a
// run the user cancelled stops the port at once.
void close_output(bool cancelled = false) {
  if (printer) {
    platform::dos_fclose(printer);
    printer = nullptr;
  } else if (!cancelled) {
    printer_flush();
  }
  if (cancelled) printer_port_cancel();
  else printer_port_close();
  output_open = 0;
}

void no_output() {
  if (output_open) close_output();
  printer = nullptr;
}

// The instance of copy c of form type t, or -1.
int instance_of(int t, int c) {
  if (t == 1 || t == 2) return actforms[0].aform == t && c == 1 ? 0 : -1;
  for (int i = 0; i <= ctr5 && i < kMaxInstances; ++i)
    if (actforms[i].aform == t && actforms[i].copy == c) return i;
  return -1;
}

int copies_of(int t) {
  if (t == 1 || t == 2) return actforms[0].aform == t ? 1 : 0;
  return form[t].inuse;
}

// Marks the forms to print by their position in the forms list: 0, or 27 when the user left the
// list of forms to choose from.
int choose_forms(char* marks) {
  if (pr_opt1 == '2') {
    int k = list_forms(kPrintListPage);
    if (k == key::ESC || k == key::F10) return key::ESC;
    std::memcpy(marks, dr, kMaxInstances);
    return 0;
  }
  fctr = sort_forms(formseq);
  std::memset(marks, pr_opt1 == '1' ? '+' : ' ', kMaxInstances);
  return 0;
}

// Prints every wanted copy of form type t once per repeat: 27 when printing stopped.
int print_type(int t, int repeats) {
  for (int c = 1; c <= copies_of(t); ++c) {
    int inst = instance_of(t, c);
    if (inst < 0 || inst >= kPrintMarks) continue;
    if (copy_wanted[inst] != '+' || copy_printed[inst] == 'Y') continue;
    underline = 0;
    for (int r = 0; r < repeats; ++r)
      if (doiprint(t) == 1 && print(inst) == key::ESC) return key::ESC;
    copy_printed[inst] = 'Y';
  }
  return 1;
}

int print_pass(const char* marks, int repeats) {
  std::memset(copy_printed, ' ', sizeof copy_printed);
  std::memset(copy_wanted, ' ', sizeof copy_wanted);
  for (int k = 0; k <= fctr && k < kMaxInstances; ++k)
    if (formseq[k] < kPrintMarks) copy_wanted[formseq[k]] = marks[k];
  set_pvalues();
  for (int i = 0; print_seq[i] != kPrintSeqEnd; ++i) {
    int t = print_seq[i];
    if (t == kStatementsEntry) {
      statements(repeats);
      continue;
    }
    if (t > 200 || t <= 0 || t >= kFormTypes) continue;
    if (print_type(t, repeats) == key::ESC) return key::ESC;
  }
  return 1;
}

bool never_saved() {
  for (size_t i = 0; i < sizeof cfile - 1 && cfile[i] != '\0'; ++i)
    if (cfile[i] != ' ') return false;
  return true;
}

}  // namespace

int printer_online() {
  if (pr_opt10 == 'Y' || pr_opt11 == 'Y') return 1;
  if ((platform::printer_status(pr_connect1 - '0') & kNotReadyBits) == 0) return 1;
  message(kPrinterNotReady);
  wait_for_keyboardhit();
  return read_key() == key::ESC ? 0 : 1;
}

int ready_prt() {
  no_output();
  if (pr_opt10 == 'Y') {
    build_fname(print_file, d_returns, cfile, lit_ldt);
    printer = platform::dos_fopen(print_file, "wb");
    if (!printer) {
      print_report(kNoPrintFile);
      return 0;
    }
    print_file_failed = false;
  } else {
    std::strcpy(print_file, "PRN");
    printer_flush();
  }
  output_open = 1;
  return 1;
}

int print_loop() {
  int copies = 1;
  if (pr_opt11 == 'Y') {
    pr_opt10 = 'Y';
    pr_opt2 = '2';
    pr_opt5 = '2';
    pr_opt7 = 'N';
  } else if (pr_opt12 >= '1' && pr_opt12 <= '9') {
    copies = pr_opt12 - '0';
  }
  const int passes = pr_opt13 == 'N' ? copies : 1;
  const int repeats = pr_opt13 == 'Y' ? copies : 1;
  scr_attr = c_clear;
  scr_scrup(0, kStatusRow, 1, kStatusRow, 51);
  char marks[kMaxInstances];
  if (choose_forms(marks) == key::ESC) return key::ESC;
  if (!ready_prt()) return key::ESC;
  int result = 1;
  for (int p = 0; p < passes && result == 1; ++p) result = print_pass(marks, repeats);
  close_output(result == key::ESC);
  return result == key::ESC ? key::ESC : 1;
}

int print_return(char mode) {
  no_output();
  int count = get_dir(d_returns, lit_ma1);
  if (count <= 0) return 0;
  int k = pick_ret(count, mode, sel);
  if (k == key::ESC || k == key::F10 || k == key::fkey(3)) return 1;
  pr_row = 1;
  bool marked = false;
  for (int i = 0; i < dir_ctr && !marked; ++i) marked = sel[i] == '+';
  pr_opt4 = 'N';
  if (marked) {
    int r = print_sel();
    if (r == kLeave || r == key::ESC) return 1;
  }
  if (!printer_online()) return 1;
  const char kept1 = pr_opt1, kept2 = pr_opt2, kept5 = pr_opt5, kept7 = pr_opt7, kept10 = pr_opt10;
  const int kept_vert = vert_adj, kept_horiz = horiz_adj;
  int result = 1;
  for (int i = 0; i < dir_ctr && result != key::ESC; ++i) {
    if (sel[i] != '+') continue;
    no_output();
    setup_string();
    zap_values();
    release_return();
    std::memset(cfile, ' ', sizeof cfile - 1);
    cfile[sizeof cfile - 1] = '\0';
    for (size_t n = 0; n < sizeof cfile - 1 && dir[i].filename[n]; ++n)
      cfile[n] = dir[i].filename[n];
    if (!opentempfl('3')) break;
    if (recall() != 1) continue;
    result = print_loop();
  }
  pr_opt1 = kept1;
  pr_opt2 = kept2;
  pr_opt5 = kept5;
  pr_opt7 = kept7;
  pr_opt10 = kept10;
  vert_adj = kept_vert;
  horiz_adj = kept_horiz;
  return 1;
}

void choice_F7_print(int type) {
  int r = print_sel();
  if (r == key::ESC || r == kLeave) return;
  if (!printer_online()) return;
  if (never_saved()) std::strcpy(cfile, "TAX     ");
  no_output();
  pr_opt4 = 'N';
  setup_string();
  print_loop();
  load_forms(type);
}

}  // namespace de91
