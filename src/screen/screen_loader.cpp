#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/system_screen.h"
#include "screen/screen_format.h"
#include "util/util.h"

namespace de91 {

namespace {

// A record read in full before any table changes, so a damaged file leaves the tables as they were.
struct Staged {
  table1a fields[kMaxScreenItems];
  int label_at[kMaxScreenItems];  // offset into labels, -1 for none
  textitem items[kMaxScreenItems];
  int text_at[kMaxScreenItems];   // offset into pool
  char pool[kFormPoolBytes];
  char labels[kLabelPoolBytes];
  uint8_t dpg[kMaxPages + 1];
  uint8_t tpg[kMaxPages + 1];
  int nfields = 0, nitems = 0, pool_used = 0, label_used = 0, last_page = -1;
};

Staged staged;

// Label bytes each form's place holds, fixed when the place is first given.
int label_place[kFormTypes];

// A record's bytes, read from the file in one piece: no record of the limits below is longer.
constexpr int kRecordBytes = 16384;
static_assert(kRecordBytes > 2 * (scrfmt::kMaxPage + 2) + kMaxScreenItems * (3 + 6) +
                                 std::max(kSystemPoolBytes, kFormPoolBytes) + kLabelPoolBytes + 1);

class RecordBytes {
 public:
  // Reads up to kRecordBytes from where the file stands.
  explicit RecordBytes(FILE* f) : end_(std::fread(buf_, 1, sizeof buf_, f)) {}
  int next() { return at_ < end_ ? buf_[at_++] : EOF; }
  void back() {
    if (at_ > 0) --at_;
  }
  // Copies the bytes up to the item end into dst (at most room bytes, plus a NUL) and moves past
  // the end; -1 when the record ends first or the text does not fit.
  int text(char* dst, int room) {
    const void* stop = std::memchr(buf_ + at_, scrfmt::kItemEnd, end_ - at_);
    if (stop == nullptr) return -1;
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(stop) - (buf_ + at_));
    if (n > 0 && n >= static_cast<size_t>(room)) return -1;
    std::memcpy(dst, buf_ + at_, n);
    dst[n] = '\0';
    at_ += n + 1;
    return static_cast<int>(n) + 1;
  }

 private:
  uint8_t buf_[kRecordBytes];
  size_t end_;
  size_t at_ = 0;
};

// Reads one record into `staged`; false when it is damaged or overflows a table.
bool read_record(FILE* file, int pool_size) {
  RecordBytes f(file);
  Staged& s = staged;
  s.nfields = s.nitems = s.pool_used = s.label_used = 0;
  s.last_page = -1;
  std::memset(s.dpg, 0, sizeof s.dpg);
  std::memset(s.tpg, 0, sizeof s.tpg);
  for (;;) {
    int c = f.next();
    if (c == EOF || c == scrfmt::kRecordEnd) return s.last_page >= 0;
    if (c == scrfmt::kPageMark) {
      int p = f.next();
      if (p == EOF || p > scrfmt::kMaxPage) return false;
      if (s.last_page < 0 ? p > 1 : p != s.last_page + 1) return false;
      s.dpg[p] = s.dpg[p + 1] = static_cast<uint8_t>(s.nfields);
      s.tpg[p] = s.tpg[p + 1] = static_cast<uint8_t>(s.nitems);
      s.last_page = p;
      continue;
    }
    if (s.last_page < 0) return false;
    int row = c, col = f.next(), type = f.next();
    if (col == EOF || type == EOF) return false;
    if (row < 1 || row > platform::kRows || col < 1 || col > platform::kCols) return false;
    int kind = type & 0x0F, high = type >> 4;
    int p = s.last_page;
    if (kind == scrfmt::kKindText || kind == scrfmt::kKindChoice) {
      if (s.nitems >= kMaxScreenItems) return false;
      int n = f.text(s.pool + s.pool_used, pool_size - s.pool_used);
      if (n < 0) return false;
      textitem& t = s.items[s.nitems];
      int cls = (high >= 1 && high <= 3) ? high : 0;
      t.rowflag = static_cast<uint8_t>(row + (kind == scrfmt::kKindChoice ? kChoiceFlag : 0) +
                                       cls * 64);
      t.col = static_cast<uint8_t>(col);
      s.text_at[s.nitems] = s.pool_used;
      s.pool_used += n;
      s.tpg[p + 1] = static_cast<uint8_t>(++s.nitems);
      continue;
    }
    if (s.nfields >= kMaxScreenItems) return false;
    int len = f.next();
    if (len == EOF) return false;
    table1a& d = s.fields[s.nfields];
    d.drow = static_cast<uint8_t>(row);
    d.dcol = static_cast<uint8_t>(col);
    d.len = static_cast<uint8_t>(len & 0x7F);
    d.dcode = static_cast<uint8_t>((kind > 9 ? 0 : kind) + (high == 1 ? kWindowColours : 0) +
                                   (len & 0x80 ? kProtected : 0));
    d.supform = 0;
    s.label_at[s.nfields] = -1;
    int b = f.next();
    if (b == EOF) return false;
    if (b != scrfmt::kItemEnd) {
      if (b >= kFormTypes) return false;
      d.supform = static_cast<uint8_t>(b);
      int first = f.next();
      if (first == EOF) return false;
      if (first != scrfmt::kItemEnd) {
        f.back();
        int n = f.text(s.labels + s.label_used, kLabelPoolBytes - s.label_used);
        if (n < 0) return false;
        s.label_at[s.nfields] = s.label_used;
        s.label_used += n;
      }
    }
    s.dpg[p + 1] = static_cast<uint8_t>(++s.nfields);
  }
}

// Where the form's labels go, or null when they do not fit its place.
char* label_place_for(int type, int bytes) {
  table4& t = form[type];
  if (type == 0) {
    t.labeloff = dlabel;
    return bytes <= syslabel_size ? dlabel : nullptr;
  }
  if (t.labeloff) return bytes <= label_place[type] ? t.labeloff : nullptr;
  if (lblptr < dlabel + syslabel_size) lblptr = dlabel + syslabel_size;
  if (bytes > dlabel + kLabelPoolBytes - lblptr) return nullptr;
  return lblptr;
}

}  // namespace

int load_screen(int type, const char* path) {
  if (type < 0 || type >= kFormTypes || !path) return 0;
  table4& t = form[type];
  if (t.scroffset < 0) return 0;
  FILE* f = platform::dos_fopen(path, "rb");
  if (!f) return 0;
  if (std::fseek(f, t.scroffset, SEEK_SET) != 0) {
    platform::dos_fclose(f);
    return 0;
  }
  flash_msg("Working. Please wait...");
  bool system = type == 0;
  bool ok = read_record(f, system ? kSystemPoolBytes : kFormPoolBytes);
  platform::dos_fclose(f);
  const Staged& s = staged;
  char* labels = ok ? label_place_for(type, s.label_used) : nullptr;
  if (!labels) {
    clear_status_line();
    return 0;
  }

  char* pool = system ? buff_scr : buff_supp;
  table1a* fields = system ? duser : dsupp;
  textitem* items = system ? tuser : tsupp;
  std::memcpy(pool, s.pool, static_cast<size_t>(s.pool_used));
  std::memcpy(labels, s.labels, static_cast<size_t>(s.label_used));
  for (int i = 0; i < s.nitems; ++i) {
    items[i] = s.items[i];
    items[i].text = pool + s.text_at[i];
  }
  for (int i = 0; i < s.nfields; ++i) {
    table1a& d = fields[i];
    void* bound = d.uval;
    d = s.fields[i];
    d.uval = bound;
    d.label = s.label_at[i] < 0 ? nullptr : labels + s.label_at[i];
  }
  std::memcpy(t.dpg, s.dpg, sizeof t.dpg);
  std::memcpy(t.tpg, s.tpg, sizeof t.tpg);
  t.lpg = static_cast<uint8_t>(s.last_page);
  t.dsize = s.nfields - 1;
  t.tsize = s.nitems - 1;
  // Bound once the fields' types are known, so a field is bound only to a value it can hold.
  if (type > 0) adr_form(type);
  if (!system && labels == lblptr) {
    t.labeloff = labels;
    label_place[type] = s.label_used;
    lblptr += s.label_used;
  }
  clear_status_line();
  return 1;
}

int use_system_screen(const char* name) {
  std::snprintf(screen, sizeof screen, "%s", name);
  form[0].inuse = 0;
  return load_forms(0);
}

int load_forms(int type) {
  if (type < 0 || type >= kFormTypes) return 0;
  set_addr(type);
  table4& t = form[type];
  char path[80];
  if (type == 0) {
    if (t.inuse) return 1;
    int r = load_screen(0, screen);
    if (!r) {
      build_fname(path, lit_drvB, screen, "");
      drvflag = 'B';
      r = load_screen(0, path);
    }
    if (r) t.inuse = 1;
    return r;
  }
  if (type <= 2) t.inuse = 1;
  if (frminmem == type) return 1;
  if (frminmem > 0) swap_out(frminmem);
  if (t.textseg != 0) {
    swap_in(type);
    frminmem = type;
    return 1;
  }
  frminmem = 0;
  if (t.scroffset <= 0) return 0;
  build_fname(path, lit_drvB, formscr, "");
  int r;
  if (drvflag == 'B') {
    r = load_screen(type, path);
    if (!r) r = load_screen(type, formscr);
  } else {
    r = load_screen(type, formscr);
    if (!r) {
      drvflag = 'B';
      r = load_screen(type, path);
    }
  }
  if (r) frminmem = type;
  return r;
}

}  // namespace de91
