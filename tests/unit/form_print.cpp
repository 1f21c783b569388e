/*
 * Prints a main form through the interpreter in a test and returns the bytes that reach the print
 * file. SetUp starts a return, installs the two format files on C:, swaps the printer's codes for
 * readable markers and loads the form. A test then fills fields of the bound record and calls
 * print_form, which sends the output to a file and reads it back. TearDown restores the printer
 * code table, so one test's codes do not reach the next.
 */
#include "form_print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "screen/screen.h"
#include "support/printer_code_table.h"

namespace de91::test {

// The decimal point of $, Z, % and @ takes one place and a minus sign another: a $ field of width
// 5 holds 9999 (99.99), or -999 when negative. An N field of width 1 has no place for a sign and
// stays positive.
int32_t widest_number(char type, int len, bool negative) {
  int digits = (type == '$' || type == 'Z' || type == '%' || type == '@') ? len - 1 : len;
  if (digits <= 1) negative = false;
  if (negative) --digits;
  int64_t v = 1;
  for (int i = 0; i < digits && v <= INT32_MAX; ++i) v *= 10;
  int32_t widest = static_cast<int32_t>(std::min<int64_t>(v - 1, INT32_MAX));
  return negative ? -widest : widest;
}

KeptText::~KeptText() { std::memcpy(text_, saved_.data(), saved_.size()); }

void FormPrint::SetUp() {
  start(form_);
  std::ifstream in(std::string(DE91_DATA_DIR) + "/" + formats_ + ".P91", std::ios::binary);
  std::ifstream dot(std::string(DE91_DATA_DIR) + "/DOT" + formats_ + ".P91", std::ios::binary);
  ASSERT_TRUE(in && dot) << "the assembled formats";
  install(("C:\\" + formats_ + ".P91").c_str(), std::string(std::istreambuf_iterator<char>(in), {}));
  install(("C:\\DOT" + formats_ + ".P91").c_str(),
          std::string(std::istreambuf_iterator<char>(dot), {}));
  // The code table, its buffer and pcb_ptr are saved before they are cleared and must be restored
  // as one set.
  std::memcpy(saved_codes_, printer_command, sizeof saved_codes_);
  std::memcpy(saved_pool_, printer_command_buffer, sizeof saved_pool_);
  saved_pcb_ = pcb_ptr;
  clear_code_table();
  // Code A is set to {A}, and so on up to O, so a printed page shows which codes were sent and
  // where.
  for (char c = 'A'; c <= 'O'; ++c) {
    std::string code = std::string(1, c) + "=\"{" + c + "}\"";
    save_control_code(code.c_str());
  }
  underline = 0;
  file_format = ' ';
  ASSERT_EQ(load_forms(form_), 1);
  set_addr(form_);
  empty_ = fMA1;
}

void FormPrint::TearDown() {
  std::memcpy(printer_command, saved_codes_, sizeof saved_codes_);
  std::memcpy(printer_command_buffer, saved_pool_, sizeof saved_pool_);
  pcb_ptr = saved_pcb_;
}

void FormPrint::install(const char* path, const std::string& bytes) {
  FILE* f = platform::dos_fopen(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  platform::dos_fclose(f);
}

std::string FormPrint::print_form(char mode) {
  pr_opt2 = mode;
  underline = 0;
  printer = platform::dos_fopen("C:\\OUT.LDT", "wb");
  int result = print(0);
  // Closing first flushes the buffered output, so the read below sees the complete print.
  platform::dos_fclose(printer);
  printer = nullptr;
  EXPECT_EQ(result, 1);
  FILE* f = platform::dos_fopen("C:\\OUT.LDT", "rb");
  std::string out;
  for (int c; f && (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
  if (f) platform::dos_fclose(f);
  return out;
}

int FormPrint::field_number(const char* name) const {
  BindingList b = binding_of(form_);
  for (int n = 0; n < b.count; ++n) {
    if (b.fields[n].name && std::strcmp(b.fields[n].name, name) == 0) return n;
  }
  return -1;
}

void FormPrint::fill(int n, const char* value, bool negative) const {
  load_forms(form_);
  set_addr(form_);
  const table1a& d = actd[n];
  char type = decode_type(d.dcode);
  if (!d.uval) return;
  if (type == 'A') {
    // A letter of its own for each field, so that every name and number is told apart.
    char letter = static_cast<char>('A' + n % 26);
    std::memset(d.sval(), value ? value[0] : letter, static_cast<size_t>(d.len));
    d.sval()[d.len] = '\0';
  } else if (type == 'B' || type == 'Y') {
    *d.sval() = value ? value[0] : 'X';
  } else {
    *d.dval() = widest_number(type, d.len, negative);
  }
}

void FormPrint::fill_all() const {
  for (int n = 0; n < binding_of(form_).count; ++n) fill(n, nullptr);
  // Comes after the loop, which has put an X into this one-character field.
  fMA1.filstat = '2';
  for (char* p : {prep_ssn, prep_eid}) std::strcpy(p, "999-99-9999");
  std::strcpy(prep_phone, "999-999-9999");
  set_pvalues();
}

std::string layout_name(const testing::TestParamInfo<MainFormLayout>& info) {
  return info.param.formats;
}

void PrintTo(const MainFormLayout& layout, std::ostream* os) { *os << layout.formats; }

}  // namespace de91::test
