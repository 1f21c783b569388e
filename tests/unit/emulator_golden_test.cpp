// The page check over the golden print files: the faults they are known to carry are found, and
// nothing is found where there is none. Rewrite the table when the goldens are made again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "emulator/emulator.h"

namespace de91::emulator {
namespace {

struct Golden {
  const char* file;
  Printer printer;
  // Whether the check finds each: wrong glyphs, collisions, overflows, unknown codes.
  bool wrong, collisions, overflows, unknown;
};

// HP drafts print their frames in Roman-8, never selecting PC-8; the Epson never selects its
// graphics table; HP graphic lines are a twelfth of an inch apart; Form 1-NR's first page has 58
// lines, which overrun a page printer's text length; laser mode sends PCL to the dot-matrix
// printers.
constexpr Golden kGoldens[] = {
    {"form1_full.data.epson9.prn", Printer::epson9, false, false, false, false},
    {"form1_full.data.ibm24.prn", Printer::ibm24, false, false, false, false},
    {"form1_full.data.laserjet.prn", Printer::hp, false, false, false, false},
    {"form1_full.draft.epson9.prn", Printer::epson9, true, false, false, false},
    {"form1_full.draft.ibm24.prn", Printer::ibm24, false, false, false, false},
    {"form1_full.draft.laserjet.prn", Printer::hp, true, false, false, false},
    {"form1_full.graphic.epson9.prn", Printer::epson9, true, false, false, false},
    {"form1_full.graphic.ibm24.prn", Printer::ibm24, false, false, false, false},
    {"form1_full.graphic.laserjet.prn", Printer::hp, true, true, false, false},
    {"form1_full.laser.epson9.prn", Printer::epson9, false, false, true, true},
    {"form1_full.laser.ibm24.prn", Printer::ibm24, false, false, true, true},
    {"form1_full.laser.laserjet.prn", Printer::hp, false, false, false, false},
    {"form1nr_full.data.epson9.prn", Printer::epson9, false, false, false, false},
    {"form1nr_full.data.ibm24.prn", Printer::ibm24, false, false, false, false},
    {"form1nr_full.data.laserjet.prn", Printer::hp, false, false, true, false},
    {"form1nr_full.draft.epson9.prn", Printer::epson9, true, false, false, false},
    {"form1nr_full.draft.ibm24.prn", Printer::ibm24, false, false, false, false},
    {"form1nr_full.draft.laserjet.prn", Printer::hp, true, false, true, false},
    {"form1nr_full.graphic.epson9.prn", Printer::epson9, true, false, false, false},
    {"form1nr_full.graphic.ibm24.prn", Printer::ibm24, false, false, false, false},
    {"form1nr_full.graphic.laserjet.prn", Printer::hp, true, true, false, false},
    {"form1nr_full.laser.epson9.prn", Printer::epson9, false, false, true, true},
    {"form1nr_full.laser.ibm24.prn", Printer::ibm24, false, false, true, true},
    {"form1nr_full.laser.laserjet.prn", Printer::hp, false, false, true, false},
};

// Form 1-NR's one overflow on a page printer is the perforation skip after its first page.
TEST(EmulatorGolden, KnownFaultsFoundAndNoOthers) {
  for (const Golden& g : kGoldens) {
    const std::string path = std::string(DE91_SOURCE_DIR) + "/tests/data/golden/" + g.file;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const Layout layout = lay_out(std::string(std::istreambuf_iterator<char>(in), {}), g.printer);
    const PageCheck check = check_pages(layout);
    EXPECT_EQ(check.sheets, 12) << g.file;
    EXPECT_EQ(check.wrong_glyphs > 0, g.wrong) << g.file << ": " << check.wrong_glyphs;
    EXPECT_EQ(check.collisions > 0, g.collisions) << g.file << ": " << check.collisions;
    EXPECT_EQ(check.overflows > 0, g.overflows) << g.file << ": " << check.overflows;
    EXPECT_EQ(check.unknown_codes > 0, g.unknown) << g.file << ": " << check.unknown_codes;
    if (g.printer == Printer::hp && g.overflows && !layout.pages.empty()) {
      EXPECT_EQ(layout.pages[0].overflows[static_cast<int>(Overflow::perforation)], 1) << g.file;
      EXPECT_EQ(check.overflows, 1) << g.file;
    }
  }
}

}  // namespace
}  // namespace de91::emulator
