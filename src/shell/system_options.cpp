#include <cctype>
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kMenuPage = 2, kDrivePage = 3, kColourPage = 4, kPreparerPage = 5, kFedPage = 7;
// What a setting screen draws over: its title on row 1 down to the end of the work area.
constexpr int kSaveTop = 1, kSaveLeft = 1, kSaveBottom = 22, kSaveRight = 80;
constexpr int32_t kLargeDisk = 2000000;

int remembered_choice = 0;

// The menu as it was before a setting screen; the clock is drawn anew over the row put back.
void put_back(const uint8_t* under) {
  restorescreen(kSaveTop, kSaveLeft, kSaveBottom, kSaveRight, under);
  timebuf[0] = '\0';
}

struct Binding {
  void* value;
  size_t size;  // bytes the value holds, its terminator included for texts
};


// Binds the page's fields in order; a field wider than its setting stays unbound, so an entry can
// never write past the setting.
void bind_page(int page, const Binding* b, int n) {
  const table4& f = form[0];
  for (int i = 0; i < n; ++i) {
    // A page's fields are consecutive, from dpg[page] up to but not including dpg[page + 1];
    // bindings beyond the last field are dropped.
    int fld = f.dpg[page] + i;
    if (fld >= f.dpg[page + 1]) return;
    table1a& d = duser[fld];
    char type = decode_type(d.dcode);
    bool one_char = type == 'B' || type == 'Y';
    // A text needs its length plus a terminator: a 25-character field fits the 26 bytes of d_work,
    // a 26-character one doesn't. Types other than A, B and Y are left unbound.
    bool fits = one_char ? b[i].size >= 1 : type == 'A' && d.len + 1u <= b[i].size;
    d.uval = fits ? b[i].value : nullptr;
  }
}

void setting_keys() {
  set_keys({{1, 1}, {10, 4}}, {key::ESC});
}

// Runs a setting screen until Esc or F10; other keys that end it show the help screen.
void run_setting_screen(int page) {
  scr_attr = c_clear;
  scr_scrup(0, 3, 1, 22, 80);
  setting_keys();
  // Both pages are drawn on each round because the help screen has been up in between.
  for (;;) {
    fk_dsply();
    scr_attr = c_normtext;
    scr_dsply(0, 1, 1);
    scr_attr = c_windowtext;
    scr_dsply(0, page, 1);
    int k = scr_hdlr(0, page);
    if (k == key::ESC || k == key::F10) return;
    help();
  }
}

}  // namespace

void drive_settings() {
  bind_settings();
  char before[sizeof d_work];
  std::memcpy(before, d_work, sizeof before);
  run_setting_screen(kDrivePage);
  upper_str(d_work);
  upper_str(d_returns);
  upper_str(d_federal);
  settle_directories();
  sort_dir = 1;
  char old_before[sizeof d_work], now[sizeof d_work];
  std::snprintf(old_before, sizeof old_before, "%s", before);
  std::snprintf(now, sizeof now, "%s", d_work);
  shrink(old_before);
  shrink(now);
  bool had_file = tempfl > 0 || platform::dos_exists(tempname);
  if (!same_text(old_before, now)) move_tempfile();
  int work_drive = d_work[0];
  tempmethod = (std::toupper(work_drive) != std::toupper(static_cast<unsigned char>(d_returns[0])) ||
                disksize(work_drive) >= kLargeDisk)
                   ? 2
                   : 1;
  if (tempfl > 0) {
    platform::dos_close(tempfl);
    tempfl = -1;
  }
  // A return in memory needs its work file open for the method that keeps it open, even when
  // the method that opened it only for each transfer had not made it yet.
  const bool return_open = actforms[0].aform == 1 || actforms[0].aform == 2;
  if (tempmethod == 2 && (had_file || return_open)) tempfl = reopen_tempfl();
}

void screen_colors() {
  bind_settings();
  run_setting_screen(kColourPage);
  compute_colours();
}

void preparer_info() {
  bind_settings();
  run_setting_screen(kPreparerPage);
}

void bind_settings() {
  const table4& f = form[0];
  for (int i = 0; i <= f.dsize && i < kMaxScreenItems; ++i) duser[i].uval = nullptr;
  // bind_page pairs settings with fields by position, so each list must keep the order of the
  // fields on its page, and the counts passed below must match the lists.
  const Binding drive[] = {
      {d_returns, sizeof d_returns}, {d_federal, sizeof d_federal}, {d_work, sizeof d_work},
      {&whole_dol, 1},               {&auto_skip, 1},               {&display_desc, 1},
      {&sort_yn, 1},
  };
  const Binding colours[] = {
      {str_bkgd, 3},      {str_normtext, 3},   {str_hightext, 3},   {str_data, 3},
      {str_message, 3},   {str_status, 3},     {str_windowbord, 3}, {str_windowbkgd, 3},
      {str_windowtext, 3}, {str_windowdata, 3},
  };
  const Binding preparer[] = {
      {&self_empl, 1},              {prep_name, sizeof prep_name}, {prep_firm, sizeof prep_firm},
      {prep_addr, sizeof prep_addr}, {prep_city, sizeof prep_city}, {prep_st, sizeof prep_st},
      {prep_zip, sizeof prep_zip},   {prep_eid, sizeof prep_eid},   {prep_ssn, sizeof prep_ssn},
      {prep_phone, sizeof prep_phone}, {prep_efid, sizeof prep_efid},
  };
  const Binding federal[] = {{fed_path, sizeof fed_path}};
  bind_page(kDrivePage, drive, 7);
  bind_page(kColourPage, colours, 10);
  bind_page(kPreparerPage, preparer, 11);
  bind_page(kFedPage, federal, 1);
}

void sys_options() {
  use_system_screen(optscr);
  bind_settings();
  uint8_t under[2 * (kSaveBottom - kSaveTop + 1) * (kSaveRight - kSaveLeft + 1)];
  for (;;) {
    set_keys({{1, 1}, {10, 4}}, {key::ESC});
    fk_dsply();
    set_addr(0);
    scr_dsply(0, kMenuPage, 1);
    savescreen(kSaveTop, kSaveLeft, kSaveBottom, kSaveRight, under);
    menufld = remembered_choice;
    int k = menu_hdlr(kMenuPage);
    int after = next_choice(kMenuPage, menufld);
    remembered_choice = after < 0 ? 0 : after;
    switch (k) {
      case '1':
        drive_settings();
        put_back(under);
        break;
      case '2':
        screen_colors();
        put_back(under);
        break;
      case '3':
        preparer_info();
        put_back(under);
        break;
      case '4':
        break;
      case key::ESC:
      case 'Q':
      case 'q':
      case key::F10:
        remembered_choice = 0;
        use_system_screen(menuscr);
        return;
      default:
        if (help_key(k)) break;
        message(2);
        break;
    }
  }
}

}  // namespace de91
