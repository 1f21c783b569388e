/*
 * Drives the printer definition screen with scripted keystrokes and compares the dumped settings
 * row and code rows with what the chosen printer should give. run_definition sets up a temporary
 * drive for one run, and settings and code cut the compared pieces out of a dump. Choices made
 * within one script carry over to its later dumps, so the order of the keys matters. Scripts that
 * stop without quitting expect status 99. The last test starts the default program instead, quits
 * with q and expects 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "support/script_run.h"
#include "support/temp_drive.h"

namespace de91::test {
namespace {

constexpr const char* kDrivers[] = {"EPSON9.DRV", "EPSON24.DRV", "IBM9.DRV", "IBM24.DRV", "HP.DRV"};

// Runs the printer definition screen on the shipped printing screens and drivers; row 23 shows
// the settings after each return and rows 3 to 17 the first bytes of codes A to O in hex.
// A driver named in `cut` keeps only that many of its bytes.
RunResult run_definition(const std::string& script, const std::map<std::string, size_t>& cut = {}) {
  TempDrive c;
  std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/MASCRN2.S91", c.path("MASCRN2.S91"));
  for (const char* d : kDrivers) {
    std::filesystem::copy_file(std::string(DE91_DATA_DIR) + "/" + d, c.path(d));
    // Runs after the copy, so the shipped file stays whole. A key in `cut` that matches no entry
    // of kDrivers changes nothing, and a length beyond the file's size keeps all of it.
    if (auto k = cut.find(d); k != cut.end()) c.write(d, c.read(d).substr(0, k->second));
  }
  RunOptions options;
  options.program = SCREEN_DRIVER_BINARY;
  options.drive_c = c.root();
  options.args = {"MASCRN2.S91", "3", "printer"};
  return run_script(script, options);
}

// The cut at 30 is exactly the width of "RESULT 1 TYPE 1 PORT 1 CODES D", which leaves out the
// SETUP text on the same row.
std::string settings(const Screen& s) { return s.row(23).substr(0, 30); }
// Code `slot` (0 = A) as the driver shows it: its letter and up to five bytes in hex.
std::string code(const Screen& s, int slot) {
  // A letter and five bytes in hex take 11 characters, as in "A1B28313055", so the 12th is room
  // for the blank that ends the code. Slot 11 (L) is read from row 14.
  std::string r = s.row(3 + slot).substr(0, 12);
  return r.substr(0, r.find(' '));
}

TEST(PrinterDefinition, EachKindLoadsItsDriver) {
  struct Case {
    const char* name;
    char kind;
    const char* a;  // 10 characters per inch
    const char* e;  // emphasized on
    const char* l;  // italic on
    const char* status;
  };
  // Epson 9-pin comes last because the screen starts on type 1: chosen first, it would pass
  // without loading anything. IBM 9-pin follows a driver with an italic code, so its bare "L" also
  // shows that the earlier code was cleared.
  const Case cases[] = {
      {"Epson 24-pin", '2', "A121B50", "E1B45", "L1B34", "Default Codes"},
      {"IBM 9-pin", '3', "A12", "E1B45", "L", "Default Codes"},
      {"IBM 24-pin", '4', "A12", "E1B45", "L1B2547", "Default Codes"},
      {"HP Laserjet", '5', "A1B28313055", "E1B28733342", "L1B28733153", "N/A"},
      {"HP Deskjet", '6', "A1B28313055", "E1B28733342", "L1B28733153", "N/A"},
      {"Epson 9-pin", '1', "A121B50", "E1B45", "L1B34", "Default Codes"},
  };
  std::string script;
  for (const Case& c : cases) script += std::string("1") + c.kind + "<dump>";
  RunResult r = run_definition(script);
  ASSERT_EQ(r.status, 99) << r.errors;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Dumps are numbered from 1, the cases from 0.
    const Screen& s = r.dump(static_cast<int>(i) + 1);
    EXPECT_EQ(settings(s), std::string("RESULT 1 TYPE ") + c.kind + " PORT 1 CODES D");
    EXPECT_EQ(code(s, 0), c.a);
    EXPECT_EQ(code(s, 4), c.e);
    EXPECT_EQ(code(s, 11), c.l);
    EXPECT_EQ(code(s, 7), "H") << "an unused code is empty";
    EXPECT_TRUE(s.contains(c.name)) << s.text();
    EXPECT_TRUE(s.contains(c.status)) << s.text();
    EXPECT_EQ(s.bells, 0) << s.row(24);
  }
}

TEST(PrinterDefinition, EditedCodesAreKeptOnlyWhenConfirmed) {
  // Byte 1 of code A becomes 99 and is kept; a second edit is declined; Epson 24-pin is chosen
  // keeping the typed codes, then Epson 9-pin resetting them.
  RunResult r = run_definition(
      "2<dump>99<Enter><Esc><dump>y<dump>"
      "2<Tab>0<Enter><F10>n<dump>"
      "12<dump>n<dump>"
      "11y<dump>");
  ASSERT_EQ(r.status, 99) << r.errors;
  EXPECT_TRUE(r.dump(1).contains("Printer Control Codes")) << r.dump(1).text();
  // The editor shows decimal bytes: 18, 27 and 80 are the 12, 1B and 50 of "A121B50".
  EXPECT_TRUE(r.dump(1).row(7).find("18      27      80") != std::string::npos) << r.dump(1).row(7);
  EXPECT_TRUE(r.dump(2).contains("Are you sure you want to change control codes?"));
  struct Expect {
    int dump;
    const char* settings;
    const char* a;
    const char* l;
    const char* status;
  };
  // The typed 99 is hex 63, which turns "A121B50" into "A631B50". Dumps 1, 2 and 5 are left out
  // here because they are taken inside the editor or at a question. Dump 6 looks for the printer's
  // name, as its M already tells that the typed codes survived the change of type.
  const Expect expected[] = {
      {3, "RESULT 1 TYPE 1 PORT 1 CODES M", "A631B50", "L1B34", "Manually Set"},
      {4, "RESULT 1 TYPE 1 PORT 1 CODES M", "A631B50", "L1B34", "Manually Set"},
      {6, "RESULT 1 TYPE 2 PORT 1 CODES M", "A631B50", "L1B34", "Epson 24-pin"},
      {7, "RESULT 1 TYPE 1 PORT 1 CODES D", "A121B50", "L1B34", "Default Codes"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.dump);
    const Screen& s = r.dump(e.dump);
    EXPECT_EQ(settings(s), e.settings);
    EXPECT_EQ(code(s, 0), e.a);
    EXPECT_EQ(code(s, 11), e.l);
    EXPECT_TRUE(s.contains(e.status)) << s.text();
  }
  EXPECT_TRUE(r.dump(5).contains("Shall I reset printer codes to default values?"))
      << r.dump(5).text();
}

TEST(PrinterDefinition, ADriverCutShortIsReportedAndTheCodesInForceStay) {
  const size_t whole = std::filesystem::file_size(std::string(DE91_DATA_DIR) + "/IBM9.DRV");
  // An empty file, one cut halfway and one lacking only its last byte: even a single missing byte
  // has to be noticed.
  for (size_t keep : {size_t{0}, whole / 2, whole - 1}) {
    SCOPED_TRACE("IBM9.DRV cut to " + std::to_string(keep) + " bytes");
    RunResult r = run_definition("13<dump>", {{"IBM9.DRV", keep}});
    ASSERT_EQ(r.status, 99) << r.errors;
    const Screen& s = r.dump(1);
    EXPECT_TRUE(s.contains("Can't find print driver (.DRV)")) << s.row(24);
    EXPECT_GE(s.bells, 1);
    // The type moves on to 3 although the driver failed to load; only the codes stay behind.
    EXPECT_EQ(settings(s), "RESULT 1 TYPE 3 PORT 1 CODES D");
    EXPECT_EQ(code(s, 0), "A121B50") << "Epson 9-pin's codes stay";
    EXPECT_EQ(code(s, 11), "L1B34");
  }
}

TEST(PrinterDefinition, DeclinedCodesOnDefaultCodesReloadTheDriver) {
  // No code was confirmed before this edit, so declining must end with D and the driver's own
  // bytes, not with M.
  RunResult r = run_definition("2<Tab>0<Enter><Esc>n<dump>");
  ASSERT_EQ(r.status, 99) << r.errors;
  EXPECT_EQ(settings(r.dump(1)), "RESULT 1 TYPE 1 PORT 1 CODES D");
  EXPECT_EQ(code(r.dump(1), 0), "A121B50");
}

TEST(PrinterDefinition, PortSetupStringHpCodesAndLeaving) {
  // The first dump is a <dump-attr> because attr() is checked on it. In C++ the doubled backslash
  // types the four visible characters of "\27 " and not a control byte. Choosing type 5 just
  // before the key 2 is what makes the code editor refuse.
  RunResult r = run_definition("33<dump-attr>4\\27 E<Enter><dump>15<dump>2<dump><Esc><dump>");
  ASSERT_EQ(r.status, 99) << r.errors;
  const Screen& port = r.dump(1);
  EXPECT_EQ(settings(port), "RESULT 1 TYPE 1 PORT 3 CODES D");
  EXPECT_TRUE(port.contains("LPT3")) << port.text();
  EXPECT_EQ(port.attr(12, 23), 0x0F) << "the choice after the one just used is highlighted";
  const Screen& setup = r.dump(2);
  EXPECT_NE(setup.row(23).find("SETUP [\\27 E               ]"), std::string::npos)
      << setup.row(23);
  EXPECT_NE(setup.row(12).find("\\27 E_"), std::string::npos) << setup.row(12);
  const Screen& hp = r.dump(4);
  EXPECT_TRUE(hp.contains("Can't change control codes on HP printer")) << hp.row(24);
  EXPECT_GE(hp.bells, 1);
  EXPECT_TRUE(hp.contains("Printer Definition")) << "the screen stays";
  // Leaving with Esc blanks the result digit but keeps the chosen type and port. The blank takes
  // the digit's place, so the 30-character cut still fits.
  EXPECT_EQ(settings(r.dump(5)), "RESULT   TYPE 5 PORT 3 CODES D");
}

TEST(PrinterDefinition, StartUpFindsTheShippedDriverWithoutABell) {
  // The drive starts empty and no driver is copied here, so the files found under DE91 at the end
  // were put there by the program's own start.
  TempDrive c;
  RunOptions options;
  options.drive_c = c.root();
  RunResult r = run_script("<dump>q", options);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump(1).bells, 0) << r.dump(1).row(24);
  EXPECT_FALSE(r.dump(1).contains("Can't find print driver")) << r.dump(1).row(24);
  for (const char* d : kDrivers) EXPECT_TRUE(c.exists(std::string("DE91/") + d)) << d;
}

}  // namespace
}  // namespace de91::test
