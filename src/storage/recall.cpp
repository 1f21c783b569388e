// Reading a saved return back into memory. A record that would overflow a table or break the
// structure of the return is not applied: reading stops there, and what was read before stays,
// with the instance table and the copy chains consistent.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "calc/calc.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/type_letter.h"
#include "settings/settings.h"
#include "util/util.h"
#include "storage/storage.h"

namespace de91 {

namespace {

constexpr int kMsgDriveError = 10;
constexpr int kMsgTempFile = 19;
constexpr int kMsgLoadError = 28;

constexpr int kMaxBody = 256;
constexpr size_t kTrailerBytes = 4;
constexpr int kHeaderBody = 39;
constexpr int kFormBody = 39;
constexpr int kFieldHead = 5;  // tag, field number, code, flag byte
constexpr long kBlockBytes = 3960;
constexpr int kMaxLevel = 9;

unsigned get16(const uint8_t* p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }

bool is_main(int t) { return t == 1 || t == 2; }

// The bytes a field's storage holds, by the field's own type letter; 0 when unbound.
size_t storage_of(const table1a& d) {
  if (d.uval == nullptr) return 0;
  switch (type_letter(d.dcode)) {
    case 'A': return static_cast<size_t>(d.len) + 1;
    case 'B':
    case 'Y': return 1;
    case 'I': return 2;
    default: return 4;
  }
}

bool compared_letter(char c) { return c == 'A' || c == 'I' || c == 'B' || c == 'Y'; }

// The file read through a buffer of its own: most records are a few bytes, and a stdio call for
// each costs more than the record's own work.
class FileBytes {
 public:
  static constexpr size_t kBytes = 4096;  // the most one take may ask for
  explicit FileBytes(FILE* f) : f_(f) { std::setvbuf(f_, nullptr, _IONBF, 0); }
  // Points p at the next n bytes and moves past them; fewer than n where the file ends or fails.
  size_t take(size_t n, const uint8_t*& p) {
    if (end_ - at_ < n) {
      std::memmove(buf_, buf_ + at_, end_ - at_);
      before_ += static_cast<long>(at_);
      end_ -= at_;
      at_ = 0;
      end_ += std::fread(buf_ + end_, 1, sizeof buf_ - end_, f_);
    }
    const size_t got = std::min(n, end_ - at_);
    p = buf_ + at_;
    at_ += got;
    return got;
  }
  // The bytes taken so far: the offset in the file of the next one.
  long passed() const { return before_ + static_cast<long>(at_); }

 private:
  FILE* f_;
  uint8_t buf_[kBytes];
  size_t at_ = 0, end_ = 0;
  long before_ = 0;  // the bytes taken before the first one in buf_
};

class Reader {
 public:
  explicit Reader(FILE* f) : f_(f) {}

  // 0 when the file was read to its end, else the message number of the fault, with the record
  // at fault in place().
  int run() {
    for (;;) {
      record_offset_ = f_.passed();
      const uint8_t* len;
      size_t got = f_.take(2, len);
      // Every save ends with the trailer: a file that ends without one was cut short.
      if (got == 0) return ended_ ? 0 : kMsgLoadError;
      ended_ = false;
      if (got != 2) return kMsgLoadError;
      int body = static_cast<int>(get16(len)) - 2;
      if (body < 1 || body > kMaxBody) return kMsgLoadError;
      const uint8_t* b;
      if (f_.take(static_cast<size_t>(body), b) != static_cast<size_t>(body)) return kMsgLoadError;
      int e = 0;
      switch (b[0]) {
        case 'H': e = header(b, body); break;
        case 'S': e = trailer(body); break;
        case 'F': e = instance(b, body); break;
        case 'I':
        case 'B': e = skip_block(); break;
        default: e = field_record(b, body); break;
      }
      if (e != 0) return e;
      ++records_;
    }
  }

  int count() const { return n_; }
  RecordPlace place() const { return {records_ + 1, record_offset_}; }
  bool recompute() const { return recompute_; }

 private:
  int header(const uint8_t* b, int body) {
    if (body != kHeaderBody) return kMsgLoadError;
    if (std::toupper(b[1]) == 'T' && std::toupper(b[2]) == 'A' && std::toupper(b[3]) == 'X')
      recompute_ = true;
    std::memcpy(cdesc, b + 14, sizeof cdesc - 1);
    cdesc[sizeof cdesc - 1] = '\0';
    return 0;
  }

  int trailer(int body) {
    if (body != 1) return kMsgLoadError;
    const uint8_t* v;
    if (f_.take(kTrailerBytes, v) != kTrailerBytes) return kMsgLoadError;
    std::memcpy(save_trailer, v, kTrailerBytes);
    ended_ = true;
    return 0;
  }

  int skip_block() {
    constexpr size_t kStep = 512;
    for (long left = kBlockBytes; left > 0;) {
      size_t want = left < static_cast<long>(kStep) ? static_cast<size_t>(left) : kStep;
      const uint8_t* skipped;
      if (f_.take(want, skipped) != want) return kMsgLoadError;
      left -= static_cast<long>(want);
    }
    return 0;
  }

  // Checks an instance record against the instances read before it.
  bool fits(const table5& a) const {
    const int t = a.aform;
    if (n_ >= kMaxInstances || t < 1 || t >= kFormTypes || form[t].scroffset <= 0) return false;
    if (n_ == 0) {
      return is_main(t) && a.copy == 1 && a.supf == 0 && a.supc == 0 && a.lvl == 0 &&
             a.nextcpy == 0;
    }
    if (is_main(t) || a.lvl < 1 || a.lvl > kMaxLevel) return false;
    const table4& ft = form[t];
    if (a.copy != ft.inuse + 1 || ft.inuse >= ft.maxcopy) return false;
    if (a.nextcpy < n_ || a.nextcpy >= kMaxInstances) return false;
    if (ft.inuse > 0 && actforms[ft.lastcpy].nextcpy != n_) return false;
    int parent = -1;
    for (int j = 0; j < n_; ++j) {
      if (actforms[j].aform == a.supf && actforms[j].copy == a.supc) parent = j;
    }
    if (parent < 0 || a.supf == 0) return false;
    const int ps = form[a.supf].dsize;
    return a.supl <= ps && a.supl2 <= ps;
  }

  int instance(const uint8_t* b, int body) {
    if (body != kFormBody) return kMsgLoadError;
    table5 a;
    a.aform = b[1];
    a.copy = b[2];
    a.supf = b[3];
    a.supc = b[4];
    a.supl = b[5];
    a.supl2 = b[6];
    std::memcpy(a.suplabel, b + 7, sizeof a.suplabel);
    a.suplabel[sizeof a.suplabel - 1] = '\0';
    a.nextcpy = b[11];
    a.lvl = b[12];
    std::memcpy(a.formid, b + 13, sizeof a.formid);
    a.formid[sizeof a.formid - 1] = '\0';
    a.diskadr = -1;
    const int t = a.aform;
    if (!fits(a) || !load_forms(t)) return kMsgLoadError;
    table4& ft = form[t];
    const bool has_copy = !is_main(t) && ft.inuse > 0;
    if (has_copy && !temp_put(ft.lastcpy)) return kMsgTempFile;
    actforms[n_] = a;
    if (!is_main(t)) ++ft.inuse;
    if (!has_copy) ft.firstcpy = static_cast<uint8_t>(n_);
    set_addr(t);
    init_input(t);
    ft.lastcpy = static_cast<uint8_t>(n_);
    ft.copyinmem = static_cast<uint8_t>(n_);
    ctr5 = n_;
    ++n_;
    return 0;
  }

  int field_record(const uint8_t* b, int body) {
    if (n_ == 0 || body < kFieldHead) return kMsgLoadError;
    const int t = actforms[n_ - 1].aform;
    // The instance record made its type's context current, and no record since has changed it.
    if (frminmem != t && !load_forms(t)) return kMsgLoadError;
    const int fld = static_cast<int>(get16(b + 1));
    if (fld > form[t].dsize || fld >= kMaxScreenItems || actd == nullptr || actp == nullptr)
      return kMsgLoadError;
    const table1a& d = actd[fld];
    const char file_letter = type_letter(b[3]);
    const char own_letter = type_letter(d.dcode);
    if (compared_letter(file_letter) && file_letter != own_letter) return kMsgLoadError;
    const size_t n = static_cast<size_t>(body - kFieldHead);
    if (n > storage_of(d)) return kMsgLoadError;
    actp[fld] = b[4];
    if (n == 0) return 0;
    std::memcpy(d.uval, b + kFieldHead, n);
    if (own_letter == 'A') d.sval()[d.len] = '\0';
    return 0;
  }

  FileBytes f_;
  int n_ = 0;
  int records_ = 0;
  long record_offset_ = 0;  // where the record being read begins
  bool recompute_ = false;
  bool ended_ = false;  // the last record read was the trailer
};

// Every type's last copy ends its chain, whatever the file said; an empty table has no main form.
void close_chains(int count) {
  if (count == 0) {
    actforms[0] = table5{};
    ctr5 = 0;
    return;
  }
  for (int t = 3; t < kFormTypes; ++t) {
    if (form[t].inuse > 0) actforms[form[t].lastcpy].nextcpy = form[t].lastcpy;
  }
}

bool chains_closed() {
  for (int t = 3; t < kFormTypes; ++t) {
    if (form[t].inuse > 0 && actforms[form[t].lastcpy].nextcpy != form[t].lastcpy) return false;
  }
  return true;
}

}  // namespace

int recall_file(const char* path, RecordPlace* fault) {
  if (fault != nullptr) *fault = RecordPlace{};
  platform::err_code = 255;
  FILE* f = platform::dos_fopen(path, "rb");
  if (!f) {
    // A directory, FIFO or device under the return's name is a damaged return, not a drive fault.
    message(errno == EINVAL || errno == EISDIR ? kMsgLoadError : kMsgDriveError);
    return 0;
  }
  for (int t = 1; t < kFormTypes; ++t) {
    form[t].inuse = 0;
    form[t].firstcpy = 0;
    form[t].lastcpy = 0;
    form[t].copyinmem = 0;
  }
  ctr5 = 0;
  Reader reader(f);
  int e = reader.run();
  platform::dos_fclose(f);
  if (e != 0 && fault != nullptr) *fault = reader.place();
  if (e == 0 && (reader.count() == 0 || !chains_closed())) e = kMsgLoadError;
  close_chains(reader.count());
  if (e != 0) {
    // What was read of a damaged file is no return: left in memory, it could be saved over the
    // file it came from.
    zap_values();
    message(e);
    return 0;
  }
  if (reader.recompute()) calc_all();
  return 1;
}

int recall() {
  char path[80];
  build_fname(path, d_returns, cfile, lit_ma1);
  return recall_file(path);
}

}  // namespace de91
