// A print format file played for one form of a return into a print file, with the form type and
// the print settings the input chooses.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz_drive.h"
#include "forms/forms.h"
#include "forms/value_records.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "print/end_marks.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

using namespace de91;

namespace {

constexpr int32_t kAmounts[] = {0, 123456, -98765, 5, std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::min(), 100000000, -1};

// Texts blank, the boxes set, and amounts of every sign and size up to the extremes a saved
// return can hold, in the record of type t at base.
void fill_values(int t, char* base) {
  const BindingList b = binding_of(t);
  for (int i = 0; i < b.count; ++i) {
    const FieldBinding& f = b.fields[i];
    char* at = base + f.offset;
    switch (f.kind) {
      case FieldKind::text:
        std::memset(at, ' ', f.chars);
        at[f.chars] = '\0';
        break;
      case FieldKind::character: *at = (i % 3 == 0) ? 'X' : ' '; break;
      case FieldKind::number: {
        const int32_t v = kAmounts[static_cast<size_t>(i) % std::size(kAmounts)];
        std::memcpy(at, &v, sizeof v);
        break;
      }
    }
  }
}

// A return on main type 1 or 2 whose instance of type t (the main form itself for 1 and 2) is
// made and filled; the instance, or -1 when type t cannot join either main form.
int make_return(int t) {
  for (int main_type : {1, 2}) {
    if (t <= 2 && t != main_type) continue;
    platform::dos_close(tempfl);
    tempfl = platform::dos_create(tempname);
    zap_values();
    fMA1 = xMA1{};
    std::memset(&u, 0, sizeof u);
    for (table5& a : actforms) a = table5{};
    for (table4& f : form) f.inuse = f.firstcpy = f.lastcpy = f.copyinmem = 0;
    actforms[0].aform = static_cast<uint8_t>(main_type);
    actforms[0].copy = 1;
    form[main_type].inuse = 1;
    ctr5 = 0;
    frminmem = 0;
    datainbuff = 0;
    load_forms(main_type);
    set_addr(main_type);
    init_input(main_type);
    fill_values(main_type, reinterpret_cast<char*>(&fMA1));
    std::memcpy(fMA1.yname, "JOHN Q", 6);
    fMA1.filstat = '1';
    if (t <= 2) return 0;
    if (ok_to_add_form(t) != 0) continue;
    add_form(t);
    if (form[t].inuse == 0) continue;
    const int inst = form[t].lastcpy;
    load_forms(t);
    load_data(t, inst);
    set_addr(t);
    fill_values(t, reinterpret_cast<char*>(&u));
    return inst;
  }
  return -1;
}

// One print of the form that the first two input bytes choose from the format file `file`.
void print_format(uint8_t s, uint8_t pick, const std::string& file) {
  const int type = 1 + pick % (kFormTypes - 1);
  for (char section : {'1', '2', '3', '4'}) {
    char name[40];
    format_file_name(type, section, name, sizeof name);
    fuzz::write_file(name, file);
  }
  const int inst = make_return(type);
  if (inst < 0) return;
  pcb_ptr = 0;
  for (auto& slot : printer_command) slot = nullptr;
  for (char c = 'A'; c <= 'O'; ++c) {
    const std::string code = std::string(1, c) + "=\"{" + c + "}\"";
    save_control_code(code.c_str());
  }
  prstring[0] = '\0';
  underline = 0;
  file_format = ' ';
  pr_opt2 = static_cast<char>('1' + (s & 3));
  const int kind = (s >> 2) & 7;
  pr_type1 = static_cast<char>('1' + (kind > 5 ? 5 : kind));
  pr_opt11 = (s & 0x20) ? 'Y' : 'N';
  whole_dol = (s & 0x40) ? 'Y' : 'N';
  pr_opt7 = (s & 0x80) ? 'Y' : 'N';
  pr_opt3 = 'N';
  pr_opt5 = (s & 1) ? '2' : '1';
  pr_opt10 = 'Y';
  pr_connect1 = '1';
  horiz_adj = 0;
  vert_adj = 0;
  printer = platform::dos_fopen("C:\\OUT.LDT", "wb");
  print(inst);
  platform::dos_fclose(printer);
  printer = nullptr;
  printer_port_close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz::make_forms_drive()) return 1;
  tempfl = platform::dos_create(tempname);
  return 0;
}

// The first byte: bits 0-1 the print mode less one, bits 2-4 the printer kind less one (6 and 7
// give "6"), bit 5 exported values, bit 6 whole dollars, bit 7 underline codes. The second byte
// picks the form type printed (1 + its value modulo 19). The rest is the format file, under
// every name the type's formats take: printed as it stands, then with the end mark p91asm would
// give it, so that the interpreter plays it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  for (const std::string& file : {bytes, endmark::with_format_mark(bytes)})
    print_format(data[0], data[1], file);
  return 0;
}
