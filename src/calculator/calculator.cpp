// The calculator window: its key context, the keyboard state and whole-dollar setting it keeps
// while open, and what each key does to the result, the memory and the entry.
#include <cstdlib>
#include <cstring>

#include "calculator/calculator.h"
#include "forms/forms.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kTop = 8, kLeft = 27, kBottom = 20, kRight = 51;
constexpr uint8_t kAltBit = 0x08;
constexpr uint8_t kNumLockBit = 0x20;

// Labels of F1 ... F10: Help, C Ent., C Mem, C All, Mem +, Mem -, R Mem, none, Save R, NoSave.
constexpr int kLabels[10] = {1, 13, 14, 15, 16, 17, 18, 0, 19, 20};
constexpr int kExits[] = {key::ESC, '+', '-', '*', '=', '/', key::ENTER};
static_assert(sizeof kExits / sizeof kExits[0] <= kExitKeys);

enum Slot { kMemory, kResult, kEntry, kOperator, kSlots };
constexpr char kSlotTypes[kSlots] = {'$', '$', 'A', 'B'};

struct State {
  int32_t memory = 0;
  int32_t result = 0;
  // Room beyond the 10 characters: a recalled memory too wide for the field keeps all its digits.
  char entry[16] = {};
  char op = '+';
};

void blank_entry(State& s) {
  std::memset(s.entry, ' ', kCalculatorEntryChars);
  s.entry[kCalculatorEntryChars] = '\0';
}

// F5 and F6: the memory with the result added or taken away, which empties the result; a memory
// beyond what an amount holds is refused as a result beyond the limits is.
void to_memory(State& s, int64_t memory) {
  if (memory > kAmountLimit || memory < -kAmountLimit) {
    message(kCalculatorLimitMessage);
    return;
  }
  s.memory = static_cast<int32_t>(memory);
  s.result = 0;
}

// Binds the window's fields to the state; false when the page does not hold them as expected.
// The previous bindings are kept in `before`.
bool bind_fields(State& s, void* (&before)[kSlots], int& first) {
  const table4& sys = form[0];
  first = sys.dpg[kCalculatorPage];
  if (first + kSlots > sys.dpg[kCalculatorPage + 1] || first + kSlots - 1 > sys.dsize ||
      first < 0 || first + kSlots > kMaxScreenItems)
    return false;
  for (int k = 0; k < kSlots; ++k)
    if (decode_type(duser[first + k].dcode) != kSlotTypes[k]) return false;
  if (duser[first + kEntry].len > kCalculatorEntryChars) return false;
  void* values[kSlots] = {&s.memory, &s.result, s.entry, &s.op};
  for (int k = 0; k < kSlots; ++k) {
    before[k] = duser[first + k].uval;
    duser[first + k].uval = values[k];
  }
  return true;
}

void calculator_keys() {
  set_keys(kLabels, kExits);
}

// Runs the window until F9 (1), F10 or Esc (0); the transfer value follows the result at the
// operator keys, Enter and "=".
int run_window(State& s, int entry_field, int32_t& transfer) {
  bool whole_page = true;
  for (;;) {
    set_addr(0);
    scr_attr = c_windowtext;
    scr_dsply(0, kCalculatorPage, whole_page ? 1 : 0);
    whole_page = false;
    const int k = std::abs(data_entry(entry_field));
    switch (k) {
      case '+':
      case '-':
      case '*':
      case '/':
        math(s.op, s.entry, s.result);
        transfer = s.result;
        s.op = static_cast<char>(k);
        break;
      case key::ENTER:
      case '=':
        math(s.op, s.entry, s.result);
        transfer = s.result;
        s.op = '+';
        break;
      case key::F1: {
        help();
        whole_page = true;
        break;
      }
      case key::fkey(2):
        blank_entry(s);
        break;
      case key::fkey(3):
        s.memory = 0;
        break;
      case key::fkey(4):
        s.result = 0;
        blank_entry(s);
        break;
      case key::fkey(5):
        to_memory(s, int64_t{s.memory} + s.result);
        break;
      case key::fkey(6):
        to_memory(s, int64_t{s.memory} - s.result);
        break;
      case key::fkey(7):
        ftoa(s.memory, s.entry, kCalculatorEntryChars, 2);
        break;
      case key::fkey(9):
        return 1;
      case key::F10:
      case key::ESC:
        return 0;
      default:
        break;
    }
  }
}

}  // namespace

int calculator(int32_t& transfer) {
  set_addr(0);
  State s;
  blank_entry(s);
  void* before[kSlots] = {};
  int first = 0;
  if (!bind_fields(s, before, first)) return 0;

  // Num Lock on, so the keypad types digits.
  const auto kept_keys = static_cast<uint8_t>(platform::shift_state() & ~kAltBit);
  if ((kept_keys & kNumLockBit) == 0) platform::set_num_lock(true);
  // Amounts show with cents while the window is open.
  const char kept_whole = whole_dol;
  whole_dol = 'N';

  scr_attr = c_windowtext;
  scr_scrup(0, kTop, kLeft, kBottom, kRight);
  calculator_keys();
  fk_dsply();
  const int answer = run_window(s, first + kEntry, transfer);

  platform::set_num_lock((kept_keys & kNumLockBit) != 0);
  whole_dol = kept_whole;
  for (int k = 0; k < kSlots; ++k) duser[first + k].uval = before[k];
  if (answer == 1) transfer = round(transfer);
  return answer;
}

void choice_calculator(int type, int fld) {
  int32_t transfer = 0;
  if (calculator(transfer) != 1) return;
  store_calculator_result(type, fld, transfer);
  saved = 0;
}

}  // namespace de91
