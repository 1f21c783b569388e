/*
 * Writes an emulated print layout as one line of text and checks it against what a test expects.
 * describe goes through the pages in order, cells before rules. expect_layout lays out the bytes,
 * compares that line and the counts, and labels each failure with the printer's name and the bytes
 * as bytes_shown spells them.
 */
#include "layout_description.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"

namespace de91::test {

std::string describe(const emulator::Layout& layout) {
  std::string out;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    if (p > 0) out += " / ";
    std::string page;
    // Cells and rules both go through add, so a separator stands between any two marks and none
    // comes before the first.
    auto add = [&page](const std::string& mark) {
      if (!page.empty()) page += " | ";
      page += mark;
    };
    for (const emulator::Cell& c : layout.pages[p].cells) {
      if (c.glyph == U' ' && !c.foreign) continue;
      std::string mark;
      platform::append_utf8(mark, c.glyph);
      mark += " " + std::to_string(c.x) + "," + std::to_string(c.top) + " " +
              std::to_string(c.width) + "x" + std::to_string(c.height);
      std::string style;
      if (c.style & emulator::kBold) style += 'b';
      if (c.style & emulator::kItalic) style += 'i';
      if (c.style & emulator::kUnderline) style += 'u';
      if (c.style & emulator::kDoubleWidth) style += 'd';
      if (c.foreign) style += 'f';
      if (!style.empty()) mark += " " + style;
      add(mark);
    }
    for (const emulator::Rule& r : layout.pages[p].rules) {
      add("rule " + std::to_string(r.x) + "," + std::to_string(r.top) + " " +
          std::to_string(r.width) + "x" + std::to_string(r.height) + " " +
          std::to_string(r.shade) + "%");
    }
    // An empty page still gets a word, so it shows in the comparison: a blank page before an A
    // reads "(blank) / A ...".
    out += page.empty() ? "(blank)" : page;
  }
  return out;
}

std::string bytes_shown(const std::string& bytes) {
  static constexpr const char* kNames[32] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string out;
  // Read as unsigned: with a signed char, bytes from 0x80 up would be negative, pass the test
  // below and index before the table. 127 has no name there and is written <7F>.
  for (unsigned char c : bytes) {
    if (c < 32) {
      out += std::string("<") + kNames[c] + ">";
    } else if (c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    }
  }
  return out;
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void expect_layout(const std::string& bytes, emulator::Printer printer, const char* marks,
                   int sheets, const Overflows& overflows, int unknown) {
  const emulator::Layout layout = emulator::lay_out(bytes, printer);
  const std::string where =
      std::string(emulator::kPrinterNames[static_cast<int>(printer)]) + " " + bytes_shown(bytes);
  // A null marks skips only this comparison; sheets, overflows and unknown codes are still
  // checked.
  if (marks) {
    EXPECT_EQ(describe(layout), marks) << where;
  }
  EXPECT_EQ(static_cast<int>(layout.pages.size()), sheets) << where;
  // Starts from zeros, since the loop adds up each kind over the pages.
  Overflows got{};
  for (const emulator::Page& p : layout.pages)
    for (int k = 0; k < emulator::kOverflowKinds; ++k) got[k] += p.overflows[k];
  EXPECT_EQ(got, overflows) << where;
  EXPECT_EQ(layout.unknown_codes, unknown) << where;
}

}  // namespace de91::test
