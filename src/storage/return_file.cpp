// Writing a return file: the header, one record per instance followed by its field records, and
// the trailer, each laid out field by field in little-endian order.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "storage/storage.h"

namespace de91 {

namespace {

// Writes the return in memory to a file as records that each begin with a two-byte length and a
// letter. todisk drives the work: the header, then for each instance up to ctr5 the form record
// and its fields, then the trailer. The record writers give back kDone or a message number, and
// the first failure stops the writing. For each instance write_formid must run before write_dtl,
// because it loads the form and data that the field records are taken from.
constexpr int kDone = 255;
constexpr int kMsgDiskFull = 5;
constexpr int kMsgInvalidName = 6;
constexpr int kMsgDriveError = 10;
constexpr int kMsgNoScreen = 11;
constexpr int kMsgLoadError = 28;

constexpr int kHeaderBytes = 41;
constexpr int kFormBytes = 41;
constexpr int kFieldHeadBytes = 7;
constexpr int kTrailerLength = 3;
constexpr int kDescChars = 25;

void put16(uint8_t* p, unsigned v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void put32(uint8_t* p, int32_t v) {
  uint32_t u32 = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u32 >> (8 * i)) & 0xFF);
}

void put2digits(uint8_t* p, int v) {
  // The second remainder brings a negative value into range: 1991 gives 91, and -3 gives 97.
  v = (v % 100 + 100) % 100;
  p[0] = static_cast<uint8_t>('0' + v / 10);
  p[1] = static_cast<uint8_t>('0' + v % 10);
}

// Copies a text of n bytes, blanks after its terminator.
void put_text(uint8_t* p, const char* text, int n) {
  bool ended = false;
  for (int i = 0; i < n; ++i) {
    // Once the terminator is met the text is not read again, so a short string may end before n
    // bytes.
    if (!ended && text[i] == '\0') ended = true;
    p[i] = ended ? ' ' : static_cast<uint8_t>(text[i]);
  }
}

int write_bytes(FILE* f, const uint8_t* p, size_t n) {
  return std::fwrite(p, 1, n, f) == n ? kDone : kMsgDiskFull;
}

// The value bytes of a field and whether it is empty, by its type letter; n is 0 when the
// field has no storage.
struct FieldValue {
  uint8_t bytes[256];
  size_t n = 0;
  bool empty = true;
};

FieldValue value_of(const table1a& d) {
  FieldValue v;
  if (d.uval == nullptr) return v;
  switch (decode_type(d.dcode)) {
    case 'A': {
      const char* s = d.sval();
      int count = 0;
      // A field is empty when its blanks fill the whole width: with len 5, five blanks count as
      // empty, while one letter among them leaves 4 and the field is kept.
      for (int i = 0; i <= d.len && s[i] != '\0'; ++i)
        if (s[i] == ' ') ++count;
      v.empty = count >= d.len;
      v.n = static_cast<size_t>(d.len) + 1;
      std::memcpy(v.bytes, s, v.n);
      break;
    }
    case 'B':
      v.bytes[0] = static_cast<uint8_t>(*d.sval());
      v.n = 1;
      v.empty = *d.sval() == ' ';
      break;
    case 'Y':
      v.bytes[0] = static_cast<uint8_t>(*d.sval());
      v.n = 1;
      v.empty = *d.sval() == '_';
      break;
    case 'I': {
      int16_t i = *d.ival();
      // The unsigned cast keeps the two's complement bits, so -2 is stored as FE FF.
      put16(v.bytes, static_cast<uint16_t>(i));
      v.n = 2;
      v.empty = i == 0;
      break;
    }
    default:
      put32(v.bytes, *d.dval());
      v.n = 4;
      v.empty = *d.dval() == 0;
      break;
  }
  return v;
}

bool valid_instance(int inst) { return inst >= 0 && inst <= ctr5 && inst < kMaxInstances; }

}  // namespace

int write_hdr(FILE* f) {
  uint8_t rec[kHeaderBytes];
  put16(rec, kHeaderBytes);
  rec[2] = 'H';
  platform::DateTime now = platform::clock_now();
  put2digits(rec + 3, now.month);
  rec[5] = '/';
  put2digits(rec + 6, now.day);
  rec[8] = '/';
  put2digits(rec + 9, now.year);
  put2digits(rec + 11, now.hour);
  rec[13] = ':';
  put2digits(rec + 14, now.minute);
  // The description starts at byte 16, after length, letter, date and time (2 + 1 + 8 + 5), and
  // get_taxdesc reads it from there.
  put_text(rec + 16, cdesc, kDescChars);
  return write_bytes(f, rec, sizeof rec);
}

int write_formid(FILE* f, int inst) {
  if (!valid_instance(inst)) {
    message(kMsgLoadError);
    return kMsgLoadError;
  }
  const int t = actforms[inst].aform;
  // Type 0 is refused because form 0 holds the program's own screens, not a form of the return.
  if (t <= 0 || t >= kFormTypes || !load_forms(t)) {
    message(kMsgNoScreen);
    return kMsgNoScreen;
  }
  if (!load_data(t, inst)) {
    message(kMsgLoadError);
    return kMsgLoadError;
  }
  set_addr(t);
  const table5& a = actforms[inst];
  uint8_t rec[kFormBytes];
  put16(rec, kFormBytes);
  rec[2] = 'F';
  rec[3] = a.aform;
  rec[4] = a.copy;
  rec[5] = a.supf;
  rec[6] = a.supc;
  rec[7] = a.supl;
  rec[8] = a.supl2;
  // The fixed offsets leave 4 bytes for suplabel and 21 for formid; a longer member would run into
  // the bytes stored next.
  std::memcpy(rec + 9, a.suplabel, sizeof a.suplabel);
  rec[13] = a.nextcpy;
  rec[14] = a.lvl;
  std::memcpy(rec + 15, a.formid, sizeof a.formid);
  rec[36] = 0;
  put32(rec + 37, a.diskadr);
  int r = write_bytes(f, rec, sizeof rec);
  if (r != kDone) message(r);
  return r;
}

int write_dtl(FILE* f, int fld) {
  if (actd == nullptr || fld < 0 || fld >= kMaxScreenItems) return kDone;
  const table1a& d = actd[fld];
  const uint8_t flag = actp ? actp[fld] : 0;
  FieldValue v = value_of(d);
  // Skipping an empty field is a success, so the caller goes on; a nonzero flag is reason enough
  // to write the record.
  if (v.empty && flag == 0) return kDone;
  // An empty flagged text keeps only its 7-byte head, while an empty number still carries its
  // zero.
  if (v.empty && decode_type(d.dcode) == 'A') v.n = 0;
  uint8_t rec[kFieldHeadBytes + sizeof v.bytes];
  put16(rec, static_cast<unsigned>(kFieldHeadBytes + v.n));
  rec[2] = 'D';
  put16(rec + 3, static_cast<unsigned>(fld));
  rec[5] = d.dcode;
  rec[6] = flag;
  std::memcpy(rec + kFieldHeadBytes, v.bytes, v.n);
  return write_bytes(f, rec, kFieldHeadBytes + v.n);
}

int write_save(FILE* f) {
  uint8_t rec[3 + sizeof save_trailer];
  // The length counts just the three head bytes, not the save_trailer bytes that follow.
  put16(rec, kTrailerLength);
  rec[2] = 'S';
  std::memcpy(rec + 3, save_trailer, sizeof save_trailer);
  return write_bytes(f, rec, sizeof rec);
}

int todisk(const char* path) {
  // 255 means no drive error, so a failed open that leaves it unchanged is reported as an invalid
  // name.
  platform::err_code = 255;
  FILE* f = platform::dos_fopen(path, "wb");
  if (!f) {
    message(platform::err_code == 255 ? kMsgInvalidName : kMsgDriveError);
    return 0;
  }
  scr_attr = c_message;
  scr_puts(24, 3, "Saving tax return...");
  int r = write_hdr(f);
  bool shown = false;
  // ctr5 is the index of the last instance, not a count, hence the inclusive loop.
  const int last = ctr5 < kMaxInstances ? ctr5 : kMaxInstances - 1;
  for (int i = 0; r == kDone && i <= last; ++i) {
    r = write_formid(f, i);
    if (r != kDone) {
      shown = true;
      break;
    }
    const int t = actforms[i].aform;
    for (int fld = 0; r == kDone && fld <= form[t].dsize && fld < kMaxScreenItems; ++fld)
      r = write_dtl(f, fld);
  }
  if (r == kDone) r = write_save(f);
  // Buffered bytes may fail to reach the disk only now, so success waits for both sync and close.
  // The file is closed after a failure too, and the earlier error is kept.
  if (r == kDone && platform::dos_fsync(f) != 0) r = kMsgDiskFull;
  if (platform::dos_fclose(f) != 0 && r == kDone) r = kMsgDiskFull;
  if (r != kDone) {
    // write_formid has already shown its own message.
    if (!shown) message(r);
    return 0;
  }
  return 1;
}

}  // namespace de91
