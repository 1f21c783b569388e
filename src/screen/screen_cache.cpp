/*
 * Keeps copies of form screens in the memory at mem_base, so that a form shown again need not be
 * read from its file. load_forms calls swap_out for the form in front, then swap_in for the next
 * one if it has a place; a textseg of 0 marks a form without one. Each copy holds the text pool,
 * the text items and the fields back to back. The two field readers take a form from the front
 * tables or from its copy, without swapping.
 */
#include <cstring>

#include "screen/form_tables.h"
#include "screen/screen.h"

namespace de91 {

namespace {

// Bytes reserved for each form when it was first cached.
uint32_t reserved[kFormTypes];

// The form type whose cached copy holds what the tables in front hold, copied in or out and not
// read anew since; 0 when none.
int front_matches = 0;

uint8_t* at(uint16_t seg, uint16_t off) { return mem_base + uint32_t{seg} * 16 + off; }

// Splits a linear offset so that `at` gives it back: 0x12345 becomes segment 0x1234, offset 5.
void place(uint32_t linear, uint16_t& seg, uint16_t& off) {
  seg = static_cast<uint16_t>(linear >> 4);
  off = static_cast<uint16_t>(linear & 15);
}

struct Sizes {
  uint32_t pool, items, fields;
  uint32_t total() const { return pool + items + fields; }
};

Sizes sizes_of(const table4& t) {
  Sizes s{0, 0, 0};
  if (t.tsize >= 0) {
    // The loader packs texts in order, so the last item's text ends the used pool: at offset 40,
    // "Total" gives 40 + 5 + 1 = 46 bytes.
    const char* last = tsupp[t.tsize].text;
    if (last && last >= buff_supp && last < buff_supp + kFormPoolBytes)
      s.pool = static_cast<uint32_t>(last - buff_supp) + static_cast<uint32_t>(std::strlen(last)) + 1;
    s.items = static_cast<uint32_t>(t.tsize + 1) * sizeof(textitem);
  }
  if (t.dsize >= 0) s.fields = static_cast<uint32_t>(t.dsize + 1) * sizeof(table1a);
  return s;
}

}  // namespace

void swap_out(int type) {
  if (type <= 0 || type >= kFormTypes || !mem_base) return;
  table4& t = form[type];
  Sizes s = sizes_of(t);
  // Kept for swap_in, which cannot measure this pool once another form's texts are in front.
  t.buffsize = static_cast<uint16_t>(s.pool);
  uint32_t paras = (s.total() + 15) / 16;
  bool placed = t.textseg != 0;
  // Places are whole 16-byte paragraphs, so 100 bytes take 7; the last test keeps segments within
  // 16 bits.
  if (t.textseg == 0 && mem_start > 0 && mem_avail >= paras && mem_start + paras <= 0x10000) {
    uint32_t linear = mem_start * 16;
    place(linear, t.textseg, t.textoff);
    place(linear + s.pool, t.tarrseg, t.tarroff);
    place(linear + s.pool + s.items, t.dataseg, t.dataoff);
    reserved[type] = paras * 16;
    mem_start += paras;
    mem_avail -= paras;
  }
  if (t.textseg == 0) return;
  if (s.total() > reserved[type]) {
    // A record larger than the place it was given: it is read from the file again next time.
    t.textseg = 0;
    return;
  }
  // A place given just now is still unfilled, so only an older one may skip the copy.
  if (placed && front_matches == type) return;
  std::memcpy(at(t.textseg, t.textoff), buff_supp, s.pool);
  std::memcpy(at(t.tarrseg, t.tarroff), tsupp, s.items);
  std::memcpy(at(t.dataseg, t.dataoff), dsupp, s.fields);
  front_matches = type;
}

void swap_in(int type) {
  if (type <= 0 || type >= kFormTypes || !mem_base) return;
  const table4& t = form[type];
  if (t.textseg == 0) return;
  uint32_t items = t.tsize >= 0 ? static_cast<uint32_t>(t.tsize + 1) * sizeof(textitem) : 0;
  uint32_t fields = t.dsize >= 0 ? static_cast<uint32_t>(t.dsize + 1) * sizeof(table1a) : 0;
  // Texts return to the same buffer, so the pointers in the copied items hold again.
  std::memcpy(buff_supp, at(t.textseg, t.textoff), t.buffsize);
  std::memcpy(tsupp, at(t.tarrseg, t.tarroff), items);
  std::memcpy(dsupp, at(t.dataseg, t.dataoff), fields);
  front_matches = type;
}

void front_tables_replaced() { front_matches = 0; }

bool copy_screen_fields(int type, table1a* out) {
  if (type <= 0 || type >= kFormTypes || out == nullptr) return false;
  const table4& t = form[type];
  size_t count = t.dsize >= 0 ? static_cast<size_t>(t.dsize + 1) : 0;
  if (count > kMaxScreenItems) count = kMaxScreenItems;
  if (frminmem == type) {
    std::memcpy(out, dsupp, count * sizeof(table1a));
    return true;
  }
  if (!mem_base || t.textseg == 0) return false;
  std::memcpy(out, at(t.dataseg, t.dataoff), count * sizeof(table1a));
  return true;
}

bool screen_field(int type, int fld, table1a& out) {
  if (type <= 0 || type >= kFormTypes) return false;
  const table4& t = form[type];
  // dsize is the last index, -1 for a form without fields, which refuses every fld.
  if (fld < 0 || fld > t.dsize || fld >= kMaxScreenItems) return false;
  if (frminmem == type) {
    out = dsupp[fld];
    return true;
  }
  if (!mem_base || t.textseg == 0) return false;
  // The cached table need not lie on a pointer's alignment.
  std::memcpy(&out, at(t.dataseg, t.dataoff) + sizeof(table1a) * static_cast<size_t>(fld),
              sizeof(table1a));
  return true;
}

}  // namespace de91
