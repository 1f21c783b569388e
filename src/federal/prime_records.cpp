// Reading a federal return file record by record and writing the values the priming table names
// into the state forms.
#include <cstdio>
#include <cstring>

#include "calc/calc.h"
#include "federal/federal.h"
#include "federal/prime_state.h"
#include "federal/prime_tables.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"
#include "util/checksum.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int kMostBody = 256;
constexpr int kSBlock = 4778;
constexpr int kIBBlock = 3960;
constexpr int kDescAt = 14;     // the description's place in the header's body
constexpr int kDescChars = 25;
constexpr int kValueAt = 5;     // the value's place in a data record's body
constexpr int kDiskError = 10;
constexpr int kLoadError = 28;

int32_t le32(const uint8_t* v, int n) {
  uint32_t x = 0;
  for (int k = 0; k < 4 && k < n; ++k) x |= static_cast<uint32_t>(v[k]) << (8 * k);
  return static_cast<int32_t>(x);
}

int16_t le16(const uint8_t* v, int n) {
  uint32_t x = 0;
  for (int k = 0; k < 2 && k < n; ++k) x |= static_cast<uint32_t>(v[k]) << (8 * k);
  return static_cast<int16_t>(x);
}

// The file read from its start, every byte counted into the checksum its end record gives.
class RecordReader {
 public:
  explicit RecordReader(int h) : h_(h) {}

  // Reads n bytes; false when the file ends first.
  bool read(uint8_t* buf, int n) {
    if (n <= 0) return true;
    if (platform::dos_read(h_, buf, static_cast<unsigned>(n)) != n) return false;
    count_ += static_cast<uint32_t>(n);
    sum_ = checksum_of(buf, static_cast<size_t>(n), sum_);
    return true;
  }

  // Reads and drops n bytes; false when the file ends first.
  bool skip(int n) {
    uint8_t buf[512];
    while (n > 0) {
      const int want = n < static_cast<int>(sizeof buf) ? n : static_cast<int>(sizeof buf);
      if (!read(buf, want)) return false;
      n -= want;
    }
    return true;
  }

  bool at_end() {
    uint8_t b;
    return platform::dos_read(h_, &b, 1) == 0;
  }

  uint32_t count() const { return count_; }
  uint32_t sum() const { return sum_; }

 private:
  int h_;
  uint32_t count_ = 0;
  uint32_t sum_ = kChecksumStart;
};

bool in_ma(const prime::Totals& t) {
  return (t.state_code[0] == 'M' && t.state_code[1] == 'A') ||
         (t.state_code[0] == 'X' && t.state_code[1] == 'X');
}

// The current type's field fld, when its screen binds it to a value of the kind wanted.
void* state_field(int s, int fld, FieldKind kind, const FieldBinding** which) {
  if (actd == nullptr || frminmem != s || fld < 0 || fld > form[s].dsize ||
      fld >= kMaxScreenItems)
    return nullptr;
  BindingList b = binding_of(s);
  if (fld >= b.count || b.fields[fld].kind != kind) return nullptr;
  *which = &b.fields[fld];
  return actd[fld].uval;
}

// Text up to a 0 byte, cut at the field's width and blank-filled to it.
void put_text(int s, int fld, const uint8_t* v, int n) {
  const FieldBinding* b = nullptr;
  auto* p = static_cast<char*>(state_field(s, fld, FieldKind::text, &b));
  if (p == nullptr) return;
  int k = 0;
  for (; k < n && k < b->chars && v[k] != 0; ++k) p[k] = static_cast<char>(v[k]);
  for (; k < b->chars; ++k) p[k] = ' ';
  p[b->chars] = '\0';
}

void put_char(int s, int fld, const uint8_t* v, int n) {
  const FieldBinding* b = nullptr;
  auto* p = static_cast<char*>(state_field(s, fld, FieldKind::character, &b));
  if (p != nullptr) *p = n > 0 ? static_cast<char>(v[0]) : ' ';
}

// A sum beyond what an amount holds is held at the limit.
void add_to(int32_t& total, int32_t value) { total = saturate(int64_t{total} + value); }

// A run of rows feeding one field starts with a set and goes on adding.
void set_or_add(int s, int fld, int32_t value, bool add) {
  const FieldBinding* b = nullptr;
  auto* p = static_cast<int32_t*>(state_field(s, fld, FieldKind::number, &b));
  if (p == nullptr) return;
  if (add) add_to(*p, value);
  else *p = value;
}

void add_if_ma(prime::Totals& t, int32_t& total, int32_t value) {
  if (in_ma(t)) add_to(total, value);
}

// Applies row `row` of tbl to the value bytes v[0 .. n).
void apply(const primetbl* tbl, int row, const uint8_t* v, int n, prime::Totals& t) {
  const primetbl& r = tbl[row];
  const int s = r.stform, f = r.stfld;
  const primetbl* prev = row > 0 ? &tbl[row - 1] : nullptr;
  const int32_t amount = saturate(int64_t{le32(v, n)});
  switch (r.fedtype) {
    case 'A': put_text(s, f, v, n); break;
    case 'B':
    case 'Y': put_char(s, f, v, n); break;
    case 'I': set_or_add(s, f, le16(v, n), prev != nullptr && prev->stfld == f); break;
    case 'D': t.num_depend = static_cast<int16_t>(t.num_depend + le16(v, n)); break;
    case 'E': add_to(t.business_farm_income, amount); break;
    case 'F': add_to(t.rental_income, amount); break;
    case 'C': add_to(t.cap_gains_schb_lt, amount); break;
    case 'K': add_to(t.other_gains_losses, amount); break;
    case 'L': add_to(t.ira_income, amount); break;
    case 'M': add_to(t.other_income, amount); break;
    case 'N': add_to(t.gaming_income, amount); break;
    case 'O': add_to(t.childs_income, amount); break;
    case 'Q': t.cap_gains_line14 = amount; break;
    case 'R': add_to(t.empl_bus_exp, amount); break;
    case 'U': add_to(t.interest_income, amount); break;
    case 'V': add_to(t.div_income_1040, amount); break;
    case 'W': add_to(t.div_income_schb, amount); break;
    case 'Z': add_to(t.cap_gains_schd_st, amount); break;
    case '1': add_to(t.cap_gains_schd_lt, amount); break;
    case '2': add_to(t.emp_provided_vehicle, amount); break;
    case '?': t.who = n > 0 ? static_cast<char>(v[0]) : ' '; break;
    case 'J':
      if (t.who == '1') add_to(t.your_retire_tax, amount);
      else if (t.who == '2') add_to(t.spouse_retire_tax, amount);
      break;
    case 'S':
      t.state_code[0] = n > 0 ? static_cast<char>(v[0]) : ' ';
      t.state_code[1] = n > 1 ? static_cast<char>(v[1]) : ' ';
      t.state_code[2] = '\0';
      break;
    case 'T': add_if_ma(t, t.ma_state_withheld, amount); break;
    case 'P': add_if_ma(t, t.ma_wages, amount); break;
    case 'H': add_if_ma(t, t.ma_gaming_income, amount); break;
    case 'G': add_if_ma(t, t.ma_pension_income, amount); break;
    default:
      set_or_add(s, f, amount, prev != nullptr && prev->stform == s && prev->stfld == f);
      break;
  }
}

// A data record of federal form af: field number in body bytes 1-2, value from byte 5 on.
void data_record(const primetbl* tbl, int af, const uint8_t* body, int len, prime::Totals& t) {
  if (len < 3) return;
  const int i = le16(body + 1, 2);
  const int row = srchtbl(tbl, af, i);
  if (row < 0) return;
  const int s = tbl[row].stform;
  if (s <= 0 || s >= kFormTypes) return;
  // A main form other than this return's own is never added or loaded.
  if ((s == prime::kMA1 || s == prime::kMA1NR) && s != actforms[0].aform) return;
  if (form[s].inuse == 0) add_form(s);
  if (form[s].inuse == 0 || !load_forms(s)) return;
  set_addr(s);
  const int n = len > kValueAt ? len - kValueAt : 0;
  apply(tbl, row, body + kValueAt, n, t);
}

void take_description(const uint8_t* body, int len) {
  std::memset(cdesc, ' ', kDescChars);
  cdesc[kDescChars] = '\0';
  for (int k = 0; k < kDescChars && kDescAt + k < len && body[kDescAt + k] != 0; ++k)
    cdesc[k] = static_cast<char>(body[kDescAt + k]);
}

uint32_t le32u(const uint8_t* v) { return static_cast<uint32_t>(le32(v, 4)); }

void put32u(std::string& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>(v >> (8 * k));
}

// Reads every record of the open file, applying them to `t` (none: only read); false at a bad
// length, a short read, or an end record missing or not matching the bytes before it.
bool read_records(int h, const primetbl* tbl, prime::Totals* t) {
  RecordReader in(h);
  int af = 0;
  uint8_t body[kMostBody];
  for (;;) {
    const uint32_t before = in.count(), sum = in.sum();
    uint8_t lb[2];
    if (!in.read(lb, 2)) return false;
    const int len = (lb[0] | lb[1] << 8) - 2;
    if (len < 0 || len > kMostBody) return false;
    if (!in.read(body, len)) return false;
    if (len == 0) continue;
    switch (body[0]) {
      case kEndRecord:
        return len == kEndRecordBody && le32u(body + 1) == before && le32u(body + 5) == sum &&
               in.at_end();
      case 'H':
        if (t) take_description(body, len);
        break;
      case 'S':
        if (!in.skip(kSBlock)) return false;
        break;
      case 'I':
      case 'B':
        if (!in.skip(kIBBlock)) return false;
        break;
      case 'F':
        if (len > 1) af = static_cast<int8_t>(body[1]);
        break;
      default:
        if (t) data_record(tbl, af, body, len, *t);
        break;
    }
  }
}

void back_to(int saveform, int savetbl5) {
  if (saveform <= 0 || saveform >= kFormTypes) return;
  load_forms(saveform);
  if (savetbl5 >= 0 && savetbl5 <= ctr5 && actforms[savetbl5].aform == saveform)
    load_data(saveform, savetbl5);
  set_addr(saveform);
}

}  // namespace

std::string with_end_record(std::string_view records) {
  std::string out(records);
  out += static_cast<char>(2 + kEndRecordBody);
  out += '\0';
  out += kEndRecord;
  put32u(out, static_cast<uint32_t>(records.size()));
  put32u(out, checksum_of(records.data(), records.size()));
  return out;
}

int srchtbl(const primetbl* tbl, int af, int i) {
  if (tbl == nullptr) return -1;
  for (int r = 0; tbl[r].fedform < prime::kEndForm; ++r)
    if (tbl[r].fedform == af && tbl[r].fedfld == i) return r;
  return -1;
}

int prime_MA() {
  prime::Totals t;
  const int saveform = frminmem;
  const int savetbl5 = saveform > 0 && saveform < kFormTypes ? form[saveform].copyinmem : 0;
  const bool nonresident = actforms[0].aform == prime::kMA1NR;
  const primetbl* tbl = nonresident ? primerMA1NR : primerMA1;

  char path[80];
  build_fname(path, d_federal, cfile, lit_r91);
  const int h = platform::dos_open(path, platform::open_read);
  if (h < 0) {
    message(kDiskError);
    return 0;
  }
  // The file is read through once before a value is taken, so one cut short or damaged primes
  // nothing.
  const bool whole = read_records(h, tbl, nullptr) && platform::dos_seek(h, 0, SEEK_SET) == 0 &&
                     read_records(h, tbl, &t);
  platform::dos_close(h);
  if (!whole) {
    back_to(saveform, savetbl5);
    message(kLoadError);
    return 0;
  }
  if (nonresident) prime::place_MA1NR(t);
  else prime::place_MA1(t);
  calc_all();
  back_to(saveform, savetbl5);
  return 1;
}

}  // namespace de91
