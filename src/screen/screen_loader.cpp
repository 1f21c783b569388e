#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "screen/form_tables.h"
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
  char pool[kFormPoolBytes + 8] = {};  // the last 8 bytes take a text's last word as it is copied
  char labels[kLabelPoolBytes + 8] = {};  // the same for a label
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

// The bytes of the record being read, and 8 more that a text's last word may be read from.
uint8_t record_bytes[kRecordBytes + 8];

// The bytes of the text from `at` up to the item end with a NUL, as take_text counts them
// without copying them: -1 when the record ends first or the text does not fit in room.
inline int text_bytes(const uint8_t* at, const uint8_t* end, int room) {
  size_t left = static_cast<size_t>(end - at);
  size_t limit = room > 0 ? std::min(left, static_cast<size_t>(room)) : 0;
  const void* stop = std::memchr(at, scrfmt::kItemEnd, limit);
  if (stop == nullptr) return -1;
  return static_cast<int>(static_cast<const uint8_t*>(stop) - at) + 1;
}

// Copies the bytes from `at` up to the item end and a NUL into dst (room bytes in all, at most;
// dst has 8 bytes more for the last word copied); the bytes taken with their NUL, or -1 when the
// record ends first or the text does not fit. On a little-endian machine the bytes go a word at
// a time, the item end found by its bits.
inline int take_text(const uint8_t* at, const uint8_t* end, char* dst, int room) {
  size_t left = static_cast<size_t>(end - at);
  size_t limit = room > 0 ? std::min(left, static_cast<size_t>(room)) : 0;
  size_t n;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    for (n = 0;; n += 8) {
      if (n >= limit) return -1;
      uint64_t w;
      std::memcpy(&w, at + n, 8);
      std::memcpy(dst + n, &w, 8);
      uint64_t inv = ~w;
      uint64_t ends = (inv - kOnes) & ~inv & kHighs;
      if (ends != 0) {
        n += static_cast<size_t>(std::countr_zero(ends)) / 8;
        break;
      }
    }
  } else {
    const int bytes = text_bytes(at, end, room);
    if (bytes < 0) return -1;
    n = static_cast<size_t>(bytes - 1);
    std::memcpy(dst, at, n);
  }
  if (n >= limit) return -1;
  dst[n] = '\0';
  return static_cast<int>(n) + 1;
}

// What a type byte makes of an item: a text (or menu choice) and the bits its row byte takes, or
// a field and its type code without the protection bit.
struct ItemType {
  bool text;
  uint8_t code;
};

constexpr ItemType item_type(int type) {
  int kind = type & 0x0F, high = type >> 4;
  if (kind == scrfmt::kKindText || kind == scrfmt::kKindChoice) {
    int cls = (high >= 1 && high <= 3) ? high : 0;
    return {true, static_cast<uint8_t>((kind == scrfmt::kKindChoice ? kChoiceFlag : 0) + cls * 64)};
  }
  return {false, static_cast<uint8_t>((kind > 9 ? 0 : kind) + (high == 1 ? kWindowColours : 0))};
}

// Every type byte's item, made at compile time.
constexpr auto kItemTypes = [] {
  std::array<ItemType, 256> types{};
  for (int i = 0; i < 256; ++i) types[i] = item_type(i);
  return types;
}();

// Reads the record in [at, end) into `staged`, its texts pointing into `pool` and its labels into
// `labels`; false when it is damaged or overflows a table. At least 8 readable bytes follow
// `end`. Without kKeepTexts the texts are checked as they would be kept, but none is kept. The
// counts are kept in locals while the bytes are read, the items kept being the texts counted.
template <bool kKeepTexts>
bool read_record(const uint8_t* at, const uint8_t* const end, int pool_size, char* pool,
                 char* labels) {
  static_assert(scrfmt::kPageMark > platform::kRows && scrfmt::kRecordEnd > platform::kRows);
  Staged& s = staged;
  std::memset(s.dpg, 0, sizeof s.dpg);
  std::memset(s.tpg, 0, sizeof s.tpg);
  int nfields = 0, texts = 0, pool_used = 0, label_used = 0, last_page = -1;
  const auto items = [&texts] { return kKeepTexts ? texts : 0; };
  const auto finish = [&](bool ok) {
    if (last_page >= 0) {
      s.dpg[last_page + 1] = static_cast<uint8_t>(nfields);
      s.tpg[last_page + 1] = static_cast<uint8_t>(items());
    }
    s.nfields = nfields;
    s.nitems = items();
    s.pool_used = kKeepTexts ? pool_used : 0;
    s.label_used = label_used;
    s.last_page = last_page;
    return ok;
  };
  bool ok = false;
  // Every item lies on a page: the record opens with its first one, page 0 or 1.
  if (end - at < 2 || at[0] != scrfmt::kPageMark || at[1] > 1) return finish(false);
  last_page = at[1];
  at += 2;
  for (;;) {
    if (at == end) {
      ok = true;
      break;
    }
    // An item opens with its row, which no page mark and no record end can be.
    const int row = at[0];
    if (static_cast<unsigned>(row - 1) >= static_cast<unsigned>(platform::kRows)) {
      if (row == scrfmt::kRecordEnd) {
        ok = true;
        break;
      }
      if (row != scrfmt::kPageMark || end - at < 2) break;
      const int p = at[1];
      if (p > scrfmt::kMaxPage || p != last_page + 1) break;
      at += 2;
      s.dpg[p] = static_cast<uint8_t>(nfields);
      s.tpg[p] = static_cast<uint8_t>(items());
      last_page = p;
      continue;
    }
    const size_t left = static_cast<size_t>(end - at);
    if (left < 3) break;
    const int col = at[1];
    if (static_cast<unsigned>(col - 1) >= static_cast<unsigned>(platform::kCols)) break;
    const ItemType k = kItemTypes[at[2]];
    if (k.text) {
      if (texts >= kMaxScreenItems) break;
      int n = kKeepTexts ? take_text(at + 3, end, s.pool + pool_used, pool_size - pool_used)
                         : text_bytes(at + 3, end, pool_size - pool_used);
      if (n < 0) break;
      if constexpr (kKeepTexts) {
        textitem& t = s.items[texts];
        t.rowflag = static_cast<uint8_t>(row + k.code);
        t.col = static_cast<uint8_t>(col);
        t.text = pool + pool_used;
      }
      ++texts;
      pool_used += n;
      at += 3 + n;
      continue;
    }
    // Row, column, type, length and the supporting form (or the item end).
    if (nfields >= kMaxScreenItems || left < 5) break;
    int len = at[3], b = at[4];
    at += 5;
    table1a& d = s.fields[nfields];
    d.drow = static_cast<uint8_t>(row);
    d.dcol = static_cast<uint8_t>(col);
    d.len = static_cast<uint8_t>(len & 0x7F);
    d.dcode = static_cast<uint8_t>(k.code + (len & 0x80 ? kProtected : 0));
    d.supform = 0;
    d.label = nullptr;
    if (b != scrfmt::kItemEnd) {
      if (b >= kFormTypes || at == end) break;
      d.supform = static_cast<uint8_t>(b);
      if (*at == scrfmt::kItemEnd) {
        ++at;
      } else {
        int n = take_text(at, end, s.labels + label_used, kLabelPoolBytes - label_used);
        if (n < 0) break;
        d.label = labels + label_used;
        label_used += n;
        at += n;
      }
    }
    ++nfields;
  }
  return finish(ok);
}

// False while form screens are read without their texts (keep_form_texts).
bool form_texts_kept = true;

// The form screen file held whole while hold_form_screens is on, read when first needed: its DOS
// path and its bytes, 8 more after them that a text's last word may be read from.
struct HeldScreens {
  bool on = false;
  bool read = false;
  std::string path;
  std::unique_ptr<uint8_t[]> bytes;  // left uninitialised: the file's bytes fill it
  size_t size = 0;
};
HeldScreens held;

// The held bytes of the form screen file at `path` (false when it is not held or cannot be read).
bool held_screen_file(const char* path, const uint8_t*& bytes, size_t& size) {
  if (!held.on || held.path != path) return false;
  if (!held.read) {
    FILE* f = platform::dos_fopen(path, "rb");
    if (!f) return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    struct stat sb;
    bool ok = ::fstat(::fileno(f), &sb) == 0 && sb.st_size >= 0;
    size_t want = ok ? static_cast<size_t>(sb.st_size) : 0;
    std::unique_ptr<uint8_t[]> all(new uint8_t[want + 8]);
    ok = ok && std::fread(all.get(), 1, want, f) == want;
    platform::dos_fclose(f);
    if (!ok) return false;
    std::memset(all.get() + want, 0, 8);
    held.bytes = std::move(all);
    held.size = want;
    held.read = true;
  }
  bytes = held.bytes.get();
  size = held.size;
  return true;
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
  const uint8_t* at = record_bytes;
  const uint8_t* end = record_bytes;
  const uint8_t* file_bytes = nullptr;
  size_t file_size = 0;
  FILE* f = nullptr;
  if (type > 0 && held_screen_file(path, file_bytes, file_size)) {
    // The record is read from the held bytes, as far as a read from the file would reach.
    size_t from = std::min(static_cast<size_t>(t.scroffset), file_size);
    at = file_bytes + from;
    end = at + std::min(file_size - from, static_cast<size_t>(kRecordBytes));
  } else {
    f = platform::dos_fopen(path, "rb");
    if (!f) return 0;
    // The record is read in one piece into a buffer of its own: the stream needs none.
    std::setvbuf(f, nullptr, _IONBF, 0);
    if (std::fseek(f, t.scroffset, SEEK_SET) != 0) {
      platform::dos_fclose(f);
      return 0;
    }
  }
  flash_msg("Working. Please wait...");
  if (f) {
    end = at + std::fread(record_bytes, 1, kRecordBytes, f);
    platform::dos_fclose(f);
  }
  bool system = type == 0;
  char* pool = system ? buff_scr : buff_supp;
  const int pool_size = system ? kSystemPoolBytes : kFormPoolBytes;
  bool ok = system || form_texts_kept
                ? read_record<true>(at, end, pool_size, pool, label_base(type))
                : read_record<false>(at, end, pool_size, pool, label_base(type));
  const Staged& s = staged;
  char* labels = ok ? label_place_for(type, s.label_used) : nullptr;
  if (!labels) {
    clear_status_line();
    return 0;
  }

  if (!system) front_tables_replaced();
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
    // bind_form_fields below binds every field of a form anew.
    std::copy_n(s.fields, s.nfields, fields);
  }
  std::memcpy(t.dpg, s.dpg, sizeof t.dpg);
  std::memcpy(t.tpg, s.tpg, sizeof t.tpg);
  t.lpg = static_cast<uint8_t>(s.last_page);
  t.dsize = s.nfields - 1;
  t.tsize = s.nitems - 1;
  // Bound once the fields' types are known, so a field is bound only to a value it can hold.
  if (type > 0) bind_form_fields(type);
  if (!system && labels == lblptr) {
    t.labeloff = labels;
    label_place[type] = s.label_used;
    lblptr += s.label_used;
  }
  clear_status_line();
  return 1;
}

bool current_form_field(int type, int fld, table1a& out) {
  if (!screen_field(type, fld, out)) return false;
  select_form(type);
  if (type <= 2) form[type].inuse = 1;
  return true;
}

void hold_form_screens(const char* path) {
  held.on = path != nullptr;
  held.read = false;
  held.path = path ? path : "";
  held.bytes.reset();
  held.size = 0;
}

void keep_form_texts(bool keep) { form_texts_kept = keep; }

int use_system_screen(const char* name) {
  std::snprintf(screen, sizeof screen, "%s", name);
  form[0].inuse = 0;
  return load_forms(0);
}

int load_forms(int type) {
  if (type < 0 || type >= kFormTypes) return 0;
  select_form(type);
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
