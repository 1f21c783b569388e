#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "print/end_marks.h"
#include "print/print.h"
#include "screen/screen.h"
#include "util/util.h"

namespace de91 {

const char* printer_command[kCodeSlots];
char printer_command_buffer[kCodePoolBytes];
int pcb_ptr = 0;
char prstring[42];

namespace {

constexpr int kMinCodeBytes = 5;  // a code's bytes and its zeros fill at least five, then one more
constexpr int kEndOfFile = 26;
constexpr size_t kLineBytes = 256;

int16_t* const kGrid[5] = {printer_codea, printer_codeb, printer_codec, printer_coded,
                           printer_codee};

FILE* open_driver(const char* name) {
  FILE* f = platform::dos_fopen(name, "rb");
  if (f) return f;
  char path[80];
  build_fname(path, lit_drvB, name, "");
  return platform::dos_fopen(path, "rb");
}

// A driver file read line by line, with the number of bytes before the line last read and their
// checksum, which its end line must give.
class DriverLines {
 public:
  explicit DriverLines(FILE* f) : f_(f) {}

  // Reads one line: 1, or 0 at the end of the file, at byte 26, or on a last line without a line
  // feed, or kLineTooLong for a line longer than any a driver holds (a damaged driver).
  int next(char* line, size_t size) {
    line_n_ = n_;
    line_sum_ = sum_;
    size_t k = 0;
    for (;;) {
      int c = get();
      if (c == EOF || c == kEndOfFile) return 0;
      if (c == '\n') break;
      if (c == '\r') continue;
      if (k + 1 >= size) return kLineTooLong;
      line[k++] = static_cast<char>(c);
    }
    line[k] = '\0';
    return 1;
  }

  static bool is_end_line(const char* line) {
    return std::strncmp(line, endmark::kDriverLineStart, sizeof endmark::kDriverLineStart - 1) == 0;
  }

  // Whether `line`, the line last read, is the end line of the bytes before it and the file ends
  // after it.
  bool ends_whole(const char* line) {
    char want[endmark::kDriverLineBytes];
    endmark::driver_line(line_n_, line_sum_, want);
    if (std::strcmp(line, want) != 0) return false;
    int c = get();
    return c == EOF || c == kEndOfFile;
  }

 private:
  int get() {
    int c = std::fgetc(f_);
    if (c != EOF) {
      ++n_;
      sum_ = checksum_add(sum_, static_cast<uint8_t>(c));
    }
    return c;
  }

  FILE* f_;
  uint32_t n_ = 0, sum_ = kChecksumStart;
  uint32_t line_n_ = 0, line_sum_ = kChecksumStart;
};

}  // namespace

const char* printer_kind_name(char kind) {
  constexpr const char* kNames[] = {"Epson 9-pin", "Epson 24-pin", "IBM 9-pin",
                                    "IBM 24-pin",  "HP Laserjet",  "HP Deskjet"};
  int i = kind - '1';
  return i >= 0 && i < 6 ? kNames[i] : "";
}

const char* driver_file(char kind) {
  switch (kind) {
    case '1':
      return "EPSON9.DRV";
    case '2':
      return "EPSON24.DRV";
    case '3':
      return "IBM9.DRV";
    case '4':
      return "IBM24.DRV";
    default:
      return "HP.DRV";
  }
}

int save_control_code(const char* line) {
  char key = line[0];
  if (key < 'A' || key > 'O') return 1;
  const char* eq = std::strchr(line, '=');
  const char* v = eq ? eq + 1 : line;
  while (*v == ' ') ++v;
  if (*v == '"') ++v;
  const char* end = std::strchr(v, '"');
  size_t n = end ? static_cast<size_t>(end - v) : std::strlen(v);
  size_t stored = n < kMinCodeBytes ? kMinCodeBytes : n;
  if (pcb_ptr + static_cast<int>(stored) + 1 > kCodePoolBytes) return 0;
  char* at = printer_command_buffer + pcb_ptr;
  std::memcpy(at, v, n);
  std::memset(at + n, 0, stored + 1 - n);
  printer_command[key - 'A'] = at;
  pcb_ptr += static_cast<int>(stored) + 1;
  return 1;
}

void override_printer_codes() {
  // Codes L to O keep the driver's bytes: they are set aside before A to K are written over the
  // start of the pool, and stored again after them.
  std::string kept[kCodeSlots];
  bool had[kCodeSlots] = {};
  for (int i = kCodeCells; i < kCodeSlots; ++i)
    if (printer_command[i]) {
      kept[i] = printer_command[i];
      had[i] = true;
    }
  pcb_ptr = 0;
  for (int i = 0; i < kCodeCells; ++i) {
    char* at = printer_command_buffer + pcb_ptr;
    for (int k = 0; k < 5; ++k) printer_command_buffer[pcb_ptr++] = static_cast<char>(kGrid[k][i] & 0xFF);
    printer_command_buffer[pcb_ptr++] = '\0';
    printer_command[i] = at;
  }
  for (int i = kCodeCells; i < kCodeSlots; ++i) {
    printer_command[i] = nullptr;
    if (!had[i]) continue;
    std::string line = std::string(1, static_cast<char>('A' + i)) + "=\"" + kept[i] + "\"";
    save_control_code(line.c_str());
  }
}

int printer_defaults() {
  FILE* f = open_driver(driver_file(pr_type1));
  int ok = 1;
  if (!f) {
    message(32);
    ok = 0;
  } else {
    // The driver is read whole first, so one that overflows the pool leaves the codes in force.
    const char* slots[kCodeSlots];
    char pool[kCodePoolBytes];
    std::memcpy(slots, printer_command, sizeof slots);
    std::memcpy(pool, printer_command_buffer, sizeof pool);
    int kept_ptr = pcb_ptr;
    pcb_ptr = 0;
    // A slot the driver does not name sends nothing, never bytes of another printer's code.
    for (const char*& slot : printer_command) slot = "";
    // Codes are taken only from a driver that ends with its end line: one cut short or damaged
    // leaves the codes in force.
    DriverLines lines(f);
    char line[kLineBytes];
    bool whole = false;
    while (ok && lines.next(line, sizeof line) == 1) {
      if (DriverLines::is_end_line(line)) {
        whole = lines.ends_whole(line);
        break;
      }
      ok = save_control_code(line);
    }
    if (!whole) ok = 0;
    platform::dos_fclose(f);
    if (!ok) {
      std::memcpy(printer_command, slots, sizeof slots);
      std::memcpy(printer_command_buffer, pool, sizeof pool);
      pcb_ptr = kept_ptr;
      message(32);
    }
  }
  if (printer_code_override == 'D') {
    for (int i = 0; i < kCodeCells; ++i) {
      const char* code = printer_command[i];
      for (int k = 0; k < 5; ++k) {
        bool within = code && std::strlen(code) > static_cast<size_t>(k);
        kGrid[k][i] = within ? static_cast<int16_t>(static_cast<signed char>(code[k])) : int16_t{0};
      }
    }
  } else {
    override_printer_codes();
  }
  return ok;
}

void setup_string() {
  size_t n = 0;
  bool number = false;
  for (const char* p = pr_setup1; *p && n + 2 < sizeof prstring; ++p) {
    if (*p == '\\') {
      prstring[n++] = '\0';
      number = true;
    } else if (*p == ' ') {
      number = false;
    } else if (number) {
      prstring[n - 1] = static_cast<char>((static_cast<unsigned char>(prstring[n - 1]) * 10 + (*p - '0')) & 0xFF);
    } else {
      prstring[n++] = *p;
    }
  }
  if (n > 0) prstring[n++] = '\r';
  prstring[n] = '\0';
}

}  // namespace de91
