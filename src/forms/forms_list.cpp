#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "util/util.h"

namespace de91 {

namespace {

char name_pool[kNamePoolBytes];
char desc_pool[kDescPoolBytes];

// Appends text to a pool; null when it would not fit with its terminator.
const char* pool_add(char* pool, size_t size, size_t& used, const char* text, size_t n) {
  if (used + n + 1 > size) return nullptr;
  char* at = pool + used;
  std::memcpy(at, text, n);
  at[n] = '\0';
  used += n + 1;
  return at;
}

// The text from `from` up to the next comma (or the end of the line's n bytes), and the position
// after that comma.
size_t next_part(const char* line, size_t n, size_t from, size_t& end) {
  const void* comma = from < n ? std::memchr(line + from, ',', n - from) : nullptr;
  end = comma ? static_cast<size_t>(static_cast<const char*>(comma) - line) : std::max(from, n);
  return end < n ? end + 1 : end;
}

void clear_type(table4& t) {
  t.inuse = t.firstcpy = t.lastcpy = t.copyinmem = 0;
  t.lpg = 0;
  t.dsize = t.tsize = -1;
  t.textseg = t.textoff = t.tarrseg = t.tarroff = t.dataseg = t.dataoff = 0;
  t.fldseg = t.fldoff = 0;
  t.fldsize = 0;
  t.labeloff = nullptr;
  t.buffsize = 0;
  t.scroffset = 0;
}

}  // namespace

int read_forms_list(const char* path) {
  FILE* f = platform::dos_fopen(path, "rb");
  if (!f) return 0;
  size_t names = 0, descs = 0;
  for (table4& t : form) {
    t.name = "";
    t.longdesc = "";
  }
  char line[1200];
  int ok = 1;
  int got = 0;
  for (int c = 0; c < kFormsListLines && (got = read_rec(line, sizeof line, f)) == 1; ++c) {
    const size_t n = std::strlen(line);
    size_t end = 0;
    size_t at = 0;
    size_t next = next_part(line, n, at, end);
    const char* name = pool_add(name_pool, sizeof name_pool, names, line + at, end - at);
    at = next;
    next = next_part(line, n, at, end);
    const char* desc = pool_add(desc_pool, sizeof desc_pool, descs, line + at, end - at);
    if (!name || !desc) {
      ok = 0;
      break;
    }
    table4& t = form[c];
    clear_type(t);
    t.name = name;
    t.longdesc = desc;
    at = next;
    next = next_part(line, n, at, end);
    t.worksheet = end > at ? line[at] : ' ';
    at = next;
    next_part(line, n, at, end);
    int copies = 0;
    for (size_t i = at; i < end && line[i] >= '0' && line[i] <= '9' && copies < 1000; ++i)
      copies = copies * 10 + (line[i] - '0');
    t.maxcopy = static_cast<uint8_t>(copies > 255 ? 255 : copies);
  }
  platform::dos_fclose(f);
  return got == kLineTooLong ? 0 : ok;
}

int read_screen_offsets(const char* path) {
  FILE* f = platform::dos_fopen(path, "rb");
  if (!f) return 0;
  uint8_t bytes[4 * kFormTypes];
  size_t got = std::fread(bytes, 1, sizeof bytes, f);
  platform::dos_fclose(f);
  if (got != sizeof bytes) return 0;
  // The k-th offset, from k = 1, is that of form type k; the twentieth is unused.
  for (int k = 1; k < kFormTypes; ++k) {
    const uint8_t* b = bytes + 4 * (k - 1);
    uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    form[k].scroffset = static_cast<int32_t>(v);
  }
  return 1;
}

// A definition file of the working directory, else of the program directory.
static const char* definition_path(const char* name, char (&path)[80]) {
  if (platform::dos_exists(name)) return name;
  build_fname(path, platform::kProgramDir, name, "");
  return path;
}

int init_forms() {
  char path[80];
  if (!read_forms_list(definition_path(lit_forms, path))) return 0;
  if (!read_screen_offsets(definition_path(formscr, path))) return 0;
  set_fldsize();
  return 1;
}

}  // namespace de91
