// Number, money, percentage, date and fixed-width text helpers, and the file-system helpers built
// on the drive layer. Every displayed and every computed amount passes through these. It owns
// amount_held (an amount held at its limit) and may call platform and settings (whole_dol).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "util/dates.h"

namespace de91 {

// Numbers:
// Amounts are hundredths (money in cents, rates in hundredths of a per cent); ratios from
// calc_pct are ten-thousandths. Buffers hold `width` characters and a NUL; a longer result is not
// cut, so buffers must have room for 12 characters and the NUL.

// The largest magnitude a value holds: 21,474,836.47 in hundredths. An amount whose true value
// lies beyond it is held at the limit of its sign, never wrapped.
inline constexpr int32_t kAmountLimit = 2'147'483'647;
// Set when a value was held at the limit; whoever tells the user clears it.
extern bool amount_held;
// v, or the limit of its sign when it lies beyond kAmountLimit (setting amount_held).
int32_t saturate(int64_t v);
// v truncated toward zero, then held as saturate holds it; NaN gives 0.
int32_t saturate(double v);

// value as right-aligned text with 0 or 2 decimals; 0 gives blanks.
void ftoa(int32_t value, char* buf, int width, int decimals);
// value in hundredths as right-aligned whole dollars with a trailing point; 0 gives blanks.
void xftoa(int32_t value, char* buf, int width);
// 16-bit value as right-aligned text; 0 gives blanks.
void inttoa(int16_t value, char* buf, int width);
// Text to a value, in hundredths for the amount types '$', '%', 'Z', '@', 'X', otherwise the plain
// integer of all its digits; one beyond kAmountLimit gives the limit of its sign.
int32_t stof(const char* text, char type);
// The same; false when the text's value lies beyond kAmountLimit (value is then the limit).
bool stof_fits(const char* text, char type, int32_t& value);
// Whole-dollar rounding (half away from zero) when whole_dol is 'Y'; otherwise the value.
int32_t round(int32_t value);
// part / whole in ten-thousandths, single precision; 0 when whole is 0.
int32_t calc_pct(int32_t part, int32_t whole);
// a * b / 10000 (one an amount, the other a rate), single precision, half away from zero, then
// round(). The first operand is taken as a float, the second enters exactly. Like calc_pct, a
// result beyond kAmountLimit is held there.
int32_t percent_of(int32_t a, int32_t b);
// Exact single-precision operations: the exact result of the operation rounded once to float.
// An integer operand enters exactly, without first being made a float.
float float_mul(float t, int64_t b);
float float_div(float t, int32_t b);
float float_add(int32_t b, float t);


// Fixed-width texts:
void right_jfy(char* text);
int shiftl(char* text, int n);  // 0, or -1 (unchanged) when fewer than n leading blanks
int shiftr(char* text, int n);  // 0, or -1 (unchanged) when n is not below the width
int blanks(const char* text);
void fill(char* buf, int ch, int n);
int loc_char(const char* text, int start, int ch);
void new_str(char* dst, const char* src, int n);
void shrink(char* text);
void compress(char* text);
// Upper-cases a text in place; compares two texts without regard to case.
void upper_str(char* text);
// Copies src (null: empty) into the size-byte field dst, cut to size - 1 characters, the rest of
// the field filled with NULs.
void copy_field(char* dst, size_t size, const char* src);
bool same_text(const char* a, const char* b);

// Files and directories:
// Joins directory, name and ext into a path with every blank removed; "\" goes between directory
// and name only when directory is longer than 3 characters ("C:\" and "B:" are used as they are).
// The result is cut to fit dst_size bytes.
void build_fname(char* dst, size_t dst_size, const char* directory, const char* name, const char* ext);
template <size_t N>
void build_fname(char (&dst)[N], const char* directory, const char* name, const char* ext) {
  build_fname(dst, N, directory, name, ext);
}
// Free bytes and capacity of the drive with that letter (either case); -1 when unreadable.
int32_t diskspc(int drive_letter);
int32_t disksize(int drive_letter);
// Current directory of drive (1 = A) as "C:\DE91" ("C:\" at the root).
void get_curdir(int drive, char* buf, size_t size);
// Makes drive (0 = A) current.
void set_curdrive(int drive);
// Changes directory; 0 on success, -1 otherwise.
int set_curpath(const char* path);
// Searches dir and its subdirectories (depth first, in listing order, never into hidden or system
// directories) for name; on success copies the directory where it is into dst and returns 0.
int whereis(char* dst, size_t dst_size, const char* name, const char* dir);
// Reads one line (without carriage returns) into buf; 1, or 0 at end of file or on an error
// before the line feed, or kLineTooLong when the line is longer than buf holds: no line of a valid
// file is, so the file is damaged and the reading stops there.
inline constexpr int kLineTooLong = -1;
int read_rec(char* buf, size_t size, FILE* stream);

}  // namespace de91
