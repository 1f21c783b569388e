// System screens for the display, menu and field-screen tests: records written in the screen file
// format, read by the real loader from a temporary drive, with distinct colours for every role
// and a scripted console whose screen dumps can be read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/script_run.h"
#include "support/temp_drive.h"
#include "unit/read_back.h"

namespace de91::test {

// Items of a record, byte for byte as a screen file holds them.
inline std::string text_item(int row, int col, const std::string& s, int cls = 0) {
  return std::string{static_cast<char>(row), static_cast<char>(col),
                     static_cast<char>(cls << 4 | 10)} +
         s + '\xFF';
}
inline std::string choice_item(int row, int col, const std::string& s, int cls = 2) {
  return std::string{static_cast<char>(row), static_cast<char>(col),
                     static_cast<char>(cls << 4 | 11)} +
         s + '\xFF';
}
// kind 0 A ... 9 X; `label` empty for none.
inline std::string field_item(int row, int col, int kind, int len, const std::string& label = "",
                              bool window = false) {
  std::string s{static_cast<char>(row), static_cast<char>(col),
                static_cast<char>((window ? 0x10 : 0) | kind), static_cast<char>(len)};
  return s + (label.empty() ? std::string("\xFF") : std::string("\x00", 1) + label + '\xFF');
}

// A record with pages 1 to the highest page given; pages not given are empty.
inline std::string record(const std::map<int, std::string>& pages) {
  std::string r;
  int last = pages.empty() ? 1 : pages.rbegin()->first;
  for (int p = pages.count(0) ? 0 : 1; p <= last; ++p) {
    r += std::string{'-', static_cast<char>(p)};
    if (auto it = pages.find(p); it != pages.end()) r += it->second;
  }
  return r + '~';
}

inline std::string row_text(int row, int left, int right) {
  std::string s;
  for (int c = left; c <= right; ++c) s += static_cast<char>(scr_getc(row, c) & 0xFF);
  return s;
}
inline int attr_at(int row, int col) { return (scr_getc(row, col) >> 8) & 0xFF; }

class SystemScreenTest : public ::testing::Test {
 protected:
  SystemScreenTest() : env_c_("DE91_DRIVE_C", c_.root()) {
    platform::drives_reset();
    platform::dos_chdir("C:\\");
    std::memcpy(saved_screen_, screen, sizeof screen);
    use_screen_file("MASCRN1.S91");
    form[0] = table4{};
    std::memset(puser, 0, sizeof puser);
    for (table1a& d : duser) d.uval = nullptr;
    clear_key();
    page_adv = 0;
    eop_key = 0;
    menufld = 0;
    errflag = 0;
    scr_attr = 0x07;
    scr_scrup(0, 1, 1, 25, 80);
  }
  ~SystemScreenTest() override { std::memcpy(screen, saved_screen_, sizeof screen); }

  // Which system screen file the loaded record stands for.
  static void use_screen_file(const char* name) {
    std::snprintf(screen, sizeof screen, "%s", name);
  }

  void load(const std::string& bytes) {
    c_.write("T.S91", bytes);
    ASSERT_EQ(load_screen(0, "C:\\T.S91"), 1);
    set_addr(0);
  }

  // Runs `run` on the scripted console and gives back its dumps (the final one is not reached).
  template <typename Run>
  std::vector<Screen> scripted(const std::string& script, Run run) {
    FILE* dump = std::tmpfile();
    EXPECT_TRUE(platform::console_open_script(script, dump));
    run();
    const std::string text = read_back_and_close(dump);
    return parse_dumps(text);
  }

  ResetDrivesAfter reset_;
  TempDrive c_;
  ScopedEnv env_c_;
  ScopedValue<uint16_t> reserve_{syslabel_size, 200};
  char saved_screen_[sizeof screen];
  // Every colour role distinct, so a test sees which one a cell was written with.
  ScopedValue<uint8_t> normtext_{c_normtext, 0x07}, hightext_{c_hightext, 0x0F},
      windowtext_{c_windowtext, 0x30}, windowbord_{c_windowbord, 0x3E},
      windowdata_{c_windowdata, 0x3F}, windowreverse_{c_windowreverse, 0x4F},
      windowbkgd_{c_windowbkgd, 0x30}, data_{c_data, 0x17}, datareverse_{c_datareverse, 0x71},
      status_{c_status, 0x1B}, message_{c_message, 0x1C}, clear_{c_clear, 0x10};
  ScopedValue<char> monitor_{monitor, 'C'};
};

}  // namespace de91::test
