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
// Its texts and labels point already where the pools will hold them once the record is taken.
struct Staged {
  table1a fields[kMaxScreenItems];
  textitem items[kMaxScreenItems];
  char pool[kFormPoolBytes] = {};
  char labels[kLabelPoolBytes] = {};
  uint8_t dpg[kMaxPages + 1] = {};
  uint8_t tpg[kMaxPages + 1] = {};
  int nfields = 0, nitems = 0, pool_used = 0, label_used = 0, last_page = 0;  // set by each read
};

// Initialised at compile time: a constructor run at start-up would fill every entry.
constinit Staged staged;

// Label bytes each form's place holds, fixed when the place is first given.
int label_place[kFormTypes];

// The bytes read for a record: no record within the limits below is longer.
constexpr int kRecordBytes = 16384;
static_assert(kRecordBytes > 2 * (scrfmt::kMaxPage + 2) + kMaxScreenItems * (3 + 6) +
                                 std::max(kSystemPoolBytes, kFormPoolBytes) + kLabelPoolBytes + 1);

// A record's bytes, read from the file in one piece; each item checks its room once and then
// reads its bytes without a check for each.
class RecordBytes {
 public:
  // Reads up to kRecordBytes from where the file stands.
  explicit RecordBytes(FILE* f) : end_(buf_ + std::fread(buf_, 1, sizeof buf_, f)) {}
  // The bytes left in the record.
  size_t left() const { return static_cast<size_t>(end_ - at_); }
  const uint8_t* at() const { return at_; }
  void skip(size_t n) { at_ += n; }
  // Copies the bytes up to the item end and a NUL into dst (room bytes in all, at most) and moves
  // past the end; -1 when the record ends first or the text does not fit.
  int text(char* dst, int room) {
    const void* stop = std::memchr(at_, scrfmt::kItemEnd, left());
    if (stop == nullptr) return -1;
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(stop) - at_);
    if (room <= 0 || n >= static_cast<size_t>(room)) return -1;
    std::memcpy(dst, at_, n);
    dst[n] = '\0';
    at_ += n + 1;
    return static_cast<int>(n) + 1;
  }

 private:
  uint8_t buf_[kRecordBytes];
  const uint8_t* end_;
  const uint8_t* at_ = buf_;
};

// Reads one record into `staged`, its texts pointing into `pool` and its labels into `labels`;
// false when it is damaged or overflows a table.
bool read_record(FILE* file, int pool_size, char* pool, char* labels) {
  RecordBytes f(file);
  Staged& s = staged;
  s.nfields = s.nitems = s.pool_used = s.label_used = 0;
  s.last_page = -1;
  std::memset(s.dpg, 0, sizeof s.dpg);
  std::memset(s.tpg, 0, sizeof s.tpg);
  for (;;) {
    if (f.left() == 0) return s.last_page >= 0;
    const uint8_t* in = f.at();
    int c = in[0];
    if (c == scrfmt::kRecordEnd) return s.last_page >= 0;
    if (c == scrfmt::kPageMark) {
      if (f.left() < 2) return false;
      int p = in[1];
      f.skip(2);
      if (p > scrfmt::kMaxPage) return false;
      if (s.last_page < 0 ? p > 1 : p != s.last_page + 1) return false;
      s.dpg[p] = s.dpg[p + 1] = static_cast<uint8_t>(s.nfields);
      s.tpg[p] = s.tpg[p + 1] = static_cast<uint8_t>(s.nitems);
      s.last_page = p;
      continue;
    }
    if (s.last_page < 0 || f.left() < 3) return false;
    int row = c, col = in[1], type = in[2];
    if (row < 1 || row > platform::kRows || col < 1 || col > platform::kCols) return false;
    int kind = type & 0x0F, high = type >> 4;
    int p = s.last_page;
    if (kind == scrfmt::kKindText || kind == scrfmt::kKindChoice) {
      if (s.nitems >= kMaxScreenItems) return false;
      textitem& t = s.items[s.nitems];
      int cls = (high >= 1 && high <= 3) ? high : 0;
      t.rowflag = static_cast<uint8_t>(row + (kind == scrfmt::kKindChoice ? kChoiceFlag : 0) +
                                       cls * 64);
      t.col = static_cast<uint8_t>(col);
      t.text = pool + s.pool_used;
      f.skip(3);
      int n = f.text(s.pool + s.pool_used, pool_size - s.pool_used);
      if (n < 0) return false;
      s.pool_used += n;
      s.tpg[p + 1] = static_cast<uint8_t>(++s.nitems);
      continue;
    }
    // Row, column, type, length and the supporting form (or the item end).
    if (s.nfields >= kMaxScreenItems || f.left() < 5) return false;
    int len = in[3], b = in[4];
    f.skip(5);
    table1a& d = s.fields[s.nfields];
    d.drow = static_cast<uint8_t>(row);
    d.dcol = static_cast<uint8_t>(col);
    d.len = static_cast<uint8_t>(len & 0x7F);
    d.dcode = static_cast<uint8_t>((kind > 9 ? 0 : kind) + (high == 1 ? kWindowColours : 0) +
                                   (len & 0x80 ? kProtected : 0));
    d.supform = 0;
    d.label = nullptr;
    if (b != scrfmt::kItemEnd) {
      if (b >= kFormTypes || f.left() == 0) return false;
      d.supform = static_cast<uint8_t>(b);
      if (*f.at() == scrfmt::kItemEnd) {
        f.skip(1);
      } else {
        int n = f.text(s.labels + s.label_used, kLabelPoolBytes - s.label_used);
        if (n < 0) return false;
        d.label = labels + s.label_used;
        s.label_used += n;
      }
    }
    s.dpg[p + 1] = static_cast<uint8_t>(++s.nfields);
  }
}

// Where the form's labels will go, if they fit (label_place_for tells).
char* label_base(int type) {
  if (type == 0) return dlabel;
  if (form[type].labeloff) return form[type].labeloff;
  return std::max(lblptr, dlabel + syslabel_size);
}

// Where the form's labels go, or null when they do not fit its place.
char* label_place_for(int type, int bytes) {
  char* base = label_base(type);
  table4& t = form[type];
  if (type == 0) {
    t.labeloff = dlabel;
    return bytes <= syslabel_size ? base : nullptr;
  }
  if (t.labeloff) return bytes <= label_place[type] ? base : nullptr;
  lblptr = base;
  return bytes <= dlabel + kLabelPoolBytes - base ? base : nullptr;
}

}  // namespace

int load_screen(int type, const char* path) {
  if (type < 0 || type >= kFormTypes || !path) return 0;
  table4& t = form[type];
  if (t.scroffset < 0) return 0;
  FILE* f = platform::dos_fopen(path, "rb");
  if (!f) return 0;
  // The record is read in one piece into a buffer of its own: the stream needs none.
  std::setvbuf(f, nullptr, _IONBF, 0);
  if (std::fseek(f, t.scroffset, SEEK_SET) != 0) {
    platform::dos_fclose(f);
    return 0;
  }
  flash_msg("Working. Please wait...");
  bool system = type == 0;
  char* pool = system ? buff_scr : buff_supp;
  bool ok = read_record(f, system ? kSystemPoolBytes : kFormPoolBytes, pool, label_base(type));
  platform::dos_fclose(f);
  const Staged& s = staged;
  char* labels = ok ? label_place_for(type, s.label_used) : nullptr;
  if (!labels) {
    clear_status_line();
    return 0;
  }

  table1a* fields = system ? duser : dsupp;
  textitem* items = system ? tuser : tsupp;
  std::memcpy(pool, s.pool, static_cast<size_t>(s.pool_used));
  std::memcpy(labels, s.labels, static_cast<size_t>(s.label_used));
  std::copy_n(s.items, s.nitems, items);
  if (system) {
    for (int i = 0; i < s.nfields; ++i) {
      void* bound = fields[i].uval;
      fields[i] = s.fields[i];
      fields[i].uval = bound;
    }
  } else {
    // adr_form below binds every field of a form anew.
    std::copy_n(s.fields, s.nfields, fields);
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
  int r;
  if (drvflag == 'B') {
    build_fname(path, lit_drvB, formscr, "");
    r = load_screen(type, path);
    if (!r) r = load_screen(type, formscr);
  } else {
    r = load_screen(type, formscr);
    if (!r) {
      drvflag = 'B';
      build_fname(path, lit_drvB, formscr, "");
      r = load_screen(type, path);
    }
  }
  if (r) frminmem = type;
  return r;
}

}  // namespace de91
